#pragma once
// The post-contest view of a contest file: the station lines, the QSO store
// and the totals (CheckTotals) counted from the flags and points the logger
// stored. Nothing here re-scores a QSO.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/contest_text.h"
#include "core/qso_record.h"

namespace qz::check {

// The QSO store holds every QSO the logger can write.
inline constexpr int kStoreLimit = kQsoLimit;
inline constexpr int kBands = 5;

struct CheckStation {
  long contestType = 0;    // value of the first 6 characters of line 1
  std::string creator;     // last 5 characters of line 1
  std::string call;        // first 12 characters of line 2, trailing blanks removed
  std::string name;        // line 3
  std::array<std::string, 5> address;  // lines 4 - 8
  std::string modeCategory;  // line 9 read by ModeCategory: "SSB", "CW" or "MIX"
  std::string ownIota;       // first 12 characters of line 10
  std::string line11;        // first 12 characters of line 11
  std::string singleMulti;   // first 14 characters of line 12: "S" or "M"
  std::string headerLine;    // line 1 as stored

  bool multiOperator() const { return !singleMulti.empty() && singleMulti[0] == 'M'; }
};

// Contest file as read: the station lines and the QSO lines in file order.
struct CheckLog {
  CheckStation station;
  std::vector<std::string> qsos;  // each exactly 54 characters once the load has accepted them
};

// CannotOpen: no such file; CannotRead: there, but not readable (a directory,
// no permission); NotContestFile and BadLayout: the reading both programs
// share refused it (core/contest_text.h).
enum class LoadError { None, CannotOpen, CannotRead, NotContestFile, BadLayout, BadLength, BadBand, TooMany };

struct LoadResult {
  CheckLog log;
  LoadError error = LoadError::None;
  int qsoPosition = 0;   // the QSO (1 = line 13) where loading stopped
  int lengthFound = 0;   // for BadLength
  std::string reason;    // for CannotRead: the system's reason
  std::optional<LineFault> lineFault;  // for BadLayout
  // QSO positions whose callsign field holds "*" or "?" (a warning only).
  std::vector<int> wildcardCalls;
  bool ok() const { return error == LoadError::None; }
};

// Splits untrusted bytes into lines: LF ends a line, a CR before it is dropped,
// a last line without an end still counts.
std::vector<std::string> splitLines(std::string_view bytes);
// Reads and checks a contest file's bytes: the reading shared with the logger
// (readContestText), then every QSO line 54 characters, band digits 1 to 5,
// at most kStoreLimit QSOs.
LoadResult loadContest(std::string_view bytes);
// The same from a file; CannotOpen when it cannot be read.
LoadResult loadContestFile(const std::string& path);
// The whole file's bytes, or nullopt when it cannot be opened.
std::optional<std::string> readFileBytes(const std::string& path);

// The entry as the reports see it. A log shared between stations has the
// other stations' QSOs in mirror files beside the contest file; the program
// hands in the merge: the contest file's QSO records in, the entry's out (in
// time order, scored from scratch), nothing when there is nothing to merge.
using EntryMerge = std::function<std::optional<std::vector<std::string>>(
    const std::string& contestPath, const std::vector<std::string>& ownQsos)>;
void setEntryMerge(EntryMerge merge);
// loadContestFile, then the merge; an entry of two or more stations is a
// multi-operator one.
LoadResult loadEntryFile(const std::string& path);

// The message the program shows (and batch mode prints) for a failed load.
std::string loadErrorText(const LoadResult& result, const std::string& fileName);

struct ModeFigures {
  int qsos = 0, dupes = 0, mults = 0;
  long points = 0;  // dupes excluded
};

struct CheckTotals {
  int qsoCount = 0;
  // [band 0..4 = 10 m .. 80 m][mode 0 = CW, 1 = SSB]
  std::array<std::array<ModeFigures, 2>, kBands> byBandMode{};
  std::array<ModeFigures, kBands> byBand{};
  std::array<ModeFigures, 2> byMode{};
  ModeFigures overall;
  // Per band: IOTA reference + " CW " or " SSB" for every QSO with the
  // multiplier flag, in file order.
  std::array<std::vector<std::string>, kBands> multLists;
};

CheckTotals countTotals(const CheckLog& log);

// Field helpers on a stored record.
bool isSsb(std::string_view record);          // mode digit 1
bool dupeFlagSet(std::string_view record);    // column 44 not blank
bool multFlagSet(std::string_view record);    // column 45 not blank
int bandIndex(std::string_view record);       // 1 to 5 for the five bands, else 0

// Band texts by band number 1 to 5.
std::string_view bandMetres(int band);        // "10" .. "80"

}  // namespace qz::check
