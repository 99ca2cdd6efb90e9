#pragma once
// The exchange fields of the entry line, after the callsign: report sent,
// report received, serial received and island reference, each read with the
// field editor and checked as it is left; and the time prompt of a log that
// is kept afterwards.
#include <functional>
#include <string>

#include "platform/host.h"
#include "scoring/exchange_rules.h"
#include "toolkit/field_editor.h"

namespace qz {

// The QSO being typed; the logging loop resets it at the start of every entry.
struct EntryState {
  std::string call;
  std::string rstSent, rstRcvd;  // "599" or "59"
  std::string keyerRst;          // the report as the keyer sends it ("5NN")
  std::string serial;            // four digits once accepted, empty before
  std::string iota;              // "EU005", or empty for none

  bool callGood = false;
  bool rstSentGood = true;
  bool rstRcvdGood = true;
  bool serialGood = false;
  bool iotaGood = false;

  bool dupe = false;
  bool newMult = false;
  int points = 0;

  // The country of the station worked; empty when the lookup found nothing.
  int countryIndex = 0;
  std::string countryName, continent, countryKey;
  std::string lookedUpCall;  // the callsign the country belongs to

  // What the dupe check found in the log for this station.
  bool workedBefore = false;
  std::string logIota;   // its reference in the log, empty for none
  std::string dupeIota;  // the reference of the QSO this one duplicates
  int lastSerial = 0;
  std::string lastSerialText;  // without a leading "0"
  int bandCount = 1;           // bands worked, this one included
  int nonDupeQsos = 0;         // earlier QSOs with the station that count

  std::string iotaTested;  // the reference NewMult was last asked about

  // Typed time of a log kept afterwards.
  std::string hour, minute;
};

// Where each field of the entry line (row 23) stands: the report-sent field
// only shows when reports are entered (not every report 59(9)).
struct EntryLayout {
  bool reportsFixed = true;
  int callCol() const { return 18; }
  int rstSentCol() const { return 31; }
  int rstRcvdCol() const { return reportsFixed ? 31 : 35; }
  int serialCol() const { return reportsFixed ? 35 : 39; }
  int iotaCol() const { return reportsFixed ? 40 : 44; }
  // Columns cleared from the callsign column when an entry starts.
  int clearWidth() const { return reportsFixed ? 30 : 34; }
};
inline constexpr int kEntryRow = 23;

struct EntryColours {
  int entryFg = 15, entryBg = 1;        // the fields of the entry line
  int messageFg = 15, messageBg = 0;    // row 25
  int emphasisFg = 15, emphasisBg = 0;  // warnings and hints
  int screenFg = 7, screenBg = 0;       // rows 23 and 24 around the fields
};

// What the exchange needs from the rest of the logger.
struct ExchangeContext {
  ExchangeContext(Host& h, FieldEditorShared& e, int& ins) : host(h), editor(e), insert(ins) {}
  Host& host;
  FieldEditorShared& editor;
  int& insert;  // the insert setting shared by every field
  std::string mode = "CW";
  EntryLayout layout;
  bool randomRst = false;
  bool soundOn = true;
  int qsoNumber = 1;  // next QSO number, for the editor's hot keys
  EntryColours colours;
  // Whether a reference is a new multiplier on the current band and mode.
  std::function<bool(const std::string& reference)> newMult;
  IslandNameFn islandName;
  IslandListedFn islandListed;  // unset: every reference counts as listed
  // A hot key that left a field goes to the keyer; true when it ended the QSO.
  std::function<bool(int hotKey, int keyCode)> keyer;
};

enum class ExchangeEnd {
  Commit,      // the QSO is complete: the loop commits it
  NewEntry,    // the entry was abandoned
  BackToCall,  // the callsign field is edited again
};

struct ExchangeResult {
  ExchangeEnd end = ExchangeEnd::BackToCall;
  int callCursor = 0;  // where the callsign field re-opens (0 after the text)
  bool quickMemoryKey = false;  // NewEntry: left by "-" ("_", Alt-Y), which stores the call
};

// The fields after the callsign, which was left with callEndKey (1 Enter or
// Space, 2 Tab). The entry keeps its texts and flags when the callsign field
// is edited again, so a later run of the exchange carries on from them.
ExchangeResult RunExchange(ExchangeContext& ctx, EntryState& entry, int callEndKey);

// The error beep with a message on row 25 from column 2.
void exchangeMessage(ExchangeContext& ctx, const std::string& text, const EntryState& entry);

struct TimePrompt {
  enum Kind { Time, DayChange, Command } kind = Time;
  std::string hour, minute;  // Time
  std::string command;       // Command: the word as typed
};
// Asks for the QSO time at row 23 until a time, a command word or a day change
// is typed; remembers an accepted time in lastHour and lastMinute and, on a day
// change, resets lastHour to 0.
TimePrompt TimeEntry(Host& host, int& lastHour, int& lastMinute, bool soundOn,
                     const EntryColours& colours);

}  // namespace qz
