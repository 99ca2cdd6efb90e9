#pragma once
// The typed commands and the special keys of the callsign field: every word
// typed there and every key the loop does not handle itself comes here.
#include <string>

#include "logger/logging_screen.h"

namespace qz {

struct CommandRequest {
  enum Kind {
    Word,     // a word left with Enter or Space (or typed at the time prompt)
    Key,      // a special key reported by the field editor
    EditQso,  // a QSO number typed in the callsign field
    Qsy,      // a frequency in kHz typed in the callsign field
  } kind = Word;
  std::string word;
  int keyCode = 0;
  int hotKey = 0;
  int number = 0;         // EditQso, Qsy
  std::string fieldText;  // the callsign field when the key came
  bool fromTimePrompt = false;
};

struct CommandResult {
  enum Kind {
    NotACommand,  // the word goes on as a callsign
    ReopenField,  // back to the callsign field with fieldText
    NewEntry,
    ToLoop,  // loopCommand is performed by the commit loop
    EndRun,
    EndsQso,  // a keyer message ended the QSO: go on as after Enter
  } kind = NotACommand;
  std::string loopCommand;
  std::string fieldText;
};

CommandResult DispatchCommand(LoggingContext& ctx, const CommandRequest& request);

}  // namespace qz
