#pragma once
// The setup questions asked before logging starts and again on BAND, MODE,
// OFFLINE and a day change: band, mode, operator, report style, real time, date.
#include <functional>
#include <string>

#include "logger/run_state.h"
#include "platform/host.h"
#include "toolkit/field_editor.h"

namespace qz {

// The answer to the band question.
struct BandAnswer {
  enum Kind { Band, End, Invalid } kind = Invalid;
  int band = 0;  // 1 to 5 when kind is Band
};
// Upper-cased; MHz answers 3.5, 7, 14, 21, 28 count as 80, 40, 20, 15, 10 m.
BandAnswer interpretBandAnswer(const std::string& answer);

// dd-mm-yy (or with "/"): eight characters, separators at characters 3 and 6,
// two digits each for a day the month has, the month and the year.
bool validLogDate(const std::string& date);

// Sets the mode texts and numbers of "CW" or "SSB"; false for anything else.
bool applyMode(RunState& run, const std::string& mode);

// What the questions need from the rest of the logger, done once per run or
// per multi-operator entry.
struct SetupHooks {
  // The QSO load of the contest file, the first time through; false when it
  // ended the program (its message is on the screen).
  std::function<bool()> loadLog;
  // The last operator of the operator file (created when missing).
  std::function<std::string()> readOperator;
  // Records the operator's callsign (appends to the operator file when changed).
  std::function<void(const std::string&)> writeOperator;
  // The error beep of refused answers.
  std::function<void()> errorBeep;
  // The CW and rig port questions, the first time through.
  std::function<void()> askPorts;
};

enum class SetupResult { Done, Ended };

// The whole sequence from the band question. Ended: the operator typed END,
// QUIT or 0 at the band question (the screen is cleared and palette entry 0
// reset), or the log load ended the program.
SetupResult SetupQuestions(Host& host, FieldEditorShared& editor, int& insert, RunState& run,
                           const SetupHooks& hooks);

// The date question alone (after OFFLINE or a day change), in the setup box.
void DateQuestion(Host& host, RunState& run, const SetupHooks& hooks);

}  // namespace qz
