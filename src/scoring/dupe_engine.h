#pragma once
// The dupe, multiplier and points engine over the in-memory log. Every check
// made while the operator types touches one bucket chain and one worked string.
#include <array>
#include <cstdint>
#include <string>
#include <vector>
#include <string_view>

#include "platform/screen.h"
#include "scoring/log_record.h"
#include "scoring/log_store.h"
#include "scoring/qso_points.h"

namespace qz {

// The colours the engine's messages on row 25 use: T the text colour, W the
// window colour, B the screen background.
struct MessageColours {
  int text = 7;
  int window = 1;
  int background = 0;
};

// Station identity: portable designators, an area digit and national
// prefixes removed ("EA8/ZZ9ZZ/P" -> "ZZ9ZZ").
std::string CallNorm(const std::string& call);

// The QSOs that can be with the station of the entered call (norm is its CallNorm),
// in QSO-number order: its own chain, the station's chain and the chains noted
// under it, so that call forms hashed apart are still found together.
std::vector<int> StationQsos(const ContestLog& log, const std::string& entered,
                             const std::string& norm);

struct IotaIdx {
  int index = 0;      // 1 to 6993 (number + continent code x 999); 0 for none
  int continent = 0;  // 1 to 7
};
IotaIdx IotaIndex(std::string_view reference);

struct DupeResult {
  bool dupe = false;
  bool workedBefore = false;
  int lastSerial = 0;          // serial received in the last matching QSO
  std::string lastSerialText;  // its field, one leading "0" dropped
  // Reference of the last matching QSO, empty when blank; for a dupe, that of
  // the earlier QSO, which the dupe must carry.
  std::string iota;
  int nonDupeQsos = 0;                 // earlier non-dupe QSOs with the station
  std::array<bool, 6> workedOnBand{};  // other bands: 10, 15, 20, 40, 80, 160 m
  int bandCount = 1;                   // this band plus the other bands worked
  int dupeOf = 0;                      // the earlier QSO this one duplicates
};

// Walks the call's bucket chain for QSOs with the same station. Unless silent,
// clears row 25 and, for a dupe, shows the earlier QSO there. Calls of fewer
// than three characters are not checked.
DupeResult DupeCheck(const ContestLog& log, const std::string& call, int band, int mode,
                     bool silent, Screen* screen = nullptr, const MessageColours& colours = {});

// True when the reference has not yet been worked as a multiplier on this band and mode.
bool NewMult(const ContestLog& log, std::string_view reference, int band, int mode);

struct LoggedQso {
  int qso = 0;
  int points = 0;        // as stored in the record (a dupe keeps its points there)
  bool newMult = false;  // the caller sounds MultAlert
  std::string record;    // to append to the contest file
};

// The bookkeeping of a commit: points, totals, worked tables, the record
// stored and indexed. The record is to be appended to the contest file by the
// caller. The log's next QSO number and its last IOTA reference (when one was
// given) are set here. A new multiplier is only taken when it really is one (not a dupe,
// an island, not yet worked). Throws std::length_error at the QSO limit and
// std::invalid_argument for a band outside 1 to 5.
LoggedQso LogQso(ContestLog& log, const QsoEntry& entry, const OwnStation& own,
                 Screen* screen = nullptr);

// Multipliers (at least 1) times the points total (at least 0).
std::int32_t Score(ContestLog& log);

}  // namespace qz
