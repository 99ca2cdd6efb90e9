/*
 * Turns the bytes of a contest file into a CheckLog and counts its totals. loadEntryFile calls
 * loadContestFile, which settles a pending edit and reads the bytes, and loadContest then checks
 * them line by line; the optional merge replaces the QSOs last. A load stops at the first fault
 * and reports it in LoadResult, with the QSOs before it still in the log, so callers test ok()
 * before they use the log. The merge function is state for the whole program and has to be set
 * before the first loadEntryFile that needs it. countTotals works only from the stored records.
 */
#include "checker/check_log.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <sstream>

#include "checker/report_text.h"
#include "core/contest_file.h"
#include "core/contest_text.h"
#include "core/edit_journal.h"

namespace qz::check {

namespace {

// A line the file does not have gives an empty text, so a short file needs no checks in stationOf.
// With npos as count the whole line is taken.
std::string firstChars(const std::vector<std::string_view>& lines, size_t index, size_t count) {
  if (index >= lines.size()) return {};
  return trimRight(lines[index].substr(0, count));
}

CheckStation stationOf(const std::vector<std::string_view>& lines) {
  CheckStation s;
  if (!lines.empty()) {
    const std::string_view header = lines[0];
    s.headerLine = std::string(header);
    s.contestType = valueOf(header.substr(0, 6));
    // A header of fewer than 5 characters is taken whole; size() - 5 would wrap around there and
    // substr would throw.
    s.creator = std::string(header.size() >= 5 ? header.substr(header.size() - 5) : header);
  }
  s.call = firstChars(lines, 1, 12);
  s.name = firstChars(lines, 2, std::string::npos);
  for (size_t i = 0; i < s.address.size(); ++i) s.address[i] = firstChars(lines, 3 + i, std::string::npos);
  s.modeCategory = lines.size() > 8 ? ModeCategory(lines[8]) : std::string();
  s.ownIota = firstChars(lines, 9, 12);
  s.line11 = firstChars(lines, 10, 12);
  s.singleMulti = firstChars(lines, 11, 14);
  return s;
}

}  // namespace

// "a\r\nb" gives "a" and "b". A final LF adds no empty line, since the loop ends once start
// reaches the size, but empty lines in the middle are kept.
std::vector<std::string> splitLines(std::string_view bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    size_t stop = end == std::string_view::npos ? bytes.size() : end;
    std::string_view line = bytes.substr(start, stop - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

LoadResult loadContest(std::string_view bytes) {
  LoadResult result;
  // Read as the logger reads it, so both take the same files.
  ContestText text = readContestText(bytes);
  if (!text.accepted()) {
    result.error = text.notContestFile ? LoadError::NotContestFile : LoadError::BadLayout;
    result.lineFault = text.fault;
    return result;
  }
  const std::vector<std::string_view>& lines = text.lines;
  result.log.station = stationOf(lines);
  for (size_t i = kFirstQsoLine - 1; i < lines.size(); ++i) {
    int position = static_cast<int>(i) - (kFirstQsoLine - 2);
    result.qsoPosition = position;
    // Tested before the line is stored, so the log holds at most kStoreLimit QSOs.
    if (position > kStoreLimit) {
      result.error = LoadError::TooMany;
      break;
    }
    const std::string_view line = lines[i];
    // The length comes before any field is read, because the fields lie at fixed columns of a full
    // record.
    if (line.size() != static_cast<size_t>(kRecordLength)) {
      result.error = LoadError::BadLength;
      result.lengthFound = static_cast<int>(line.size());
      break;
    }
    std::string_view call = fieldOf(line, rec::Call);
    // Only noted, not refused. The positions come out in rising order, and LoadTotals relies on
    // that.
    if (call.find_first_of("*?") != std::string_view::npos) result.wildcardCalls.push_back(position);
    if (bandIndex(line) == 0) {
      result.error = LoadError::BadBand;
      break;
    }
    result.log.qsos.emplace_back(line);
  }
  // After a good load the position is the number of QSOs, 0 for a log without any; after a fault
  // it stays at the QSO that caused it.
  if (result.ok()) result.qsoPosition = static_cast<int>(result.log.qsos.size());
  return result;
}

// An empty file gives an empty string, not nullopt, so callers can tell it from one that does not
// open.
std::optional<std::string> readFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

LoadResult loadContestFile(const std::string& path) {
  std::string bytes, error;
  // An edit of the logger cut short by a crash is finished from its journal
  // first; on a medium that cannot be written it is read as finished.
  const bool settled = settleEditJournal(path, error) != JournalFound::Failed;
  if (!readFileWhole(path, bytes, error)) {
    LoadResult r;
    // errno still belongs to the failed read here; a call put in between could change it and turn
    // a missing file into an unreadable one.
    r.error = errno == ENOENT ? LoadError::CannotOpen : LoadError::CannotRead;
    r.reason = error;
    return r;
  }
  if (!settled) overlayEditJournal(path, bytes);
  return loadContest(bytes);
}

namespace {
// Created at the first call, so it can be set from anywhere without regard to the order in which
// statics are built. It is empty until then, which means no merge.
EntryMerge& entryMerge() {
  static EntryMerge merge;
  return merge;
}
}  // namespace

void setEntryMerge(EntryMerge merge) { entryMerge() = std::move(merge); }

// A failed load is returned unmerged, and a merge that gives nothing leaves the file's own QSOs.
// After a merge qsoPosition still counts the QSOs of the file, not of the merged log.
LoadResult loadEntryFile(const std::string& path) {
  LoadResult r = loadContestFile(path);
  if (!r.ok() || !entryMerge()) return r;
  if (auto merged = entryMerge()(path, r.log.qsos)) {
    r.log.qsos = std::move(*merged);
    r.log.station.singleMulti = "M";
    r.wildcardCalls.clear();  // positions of the merged log differ; the file's are its own
  }
  return r;
}

std::string loadErrorText(const LoadResult& result, const std::string& fileName) {
  switch (result.error) {
    case LoadError::None:
      return {};
    case LoadError::CannotOpen:
      return "The contest file " + fileName + " cannot be found.";
    case LoadError::CannotRead:
      return cannotReadMessage(fileName, result.reason);
    case LoadError::NotContestFile:
      return std::string(kNotContestFile);
    case LoadError::BadLayout:
      return fileName + ": " + (result.lineFault ? result.lineFault->text() : std::string());
    case LoadError::BadLength:
      return " Error loading QSO" + usualNumber(result.qsoPosition) + "   Length should be" +
             usualNumber(kRecordLength);
    case LoadError::BadBand:
      return "Invalid Band No. when loading QSOsat\tQSO serial" + usualNumber(result.qsoPosition);
    case LoadError::TooMany:
      return "Too many QSOs - the limit is" + usualNumber(kStoreLimit);
  }
  return {};
}

// Modes other than "1" count as not SSB, so countTotals puts them in the CW column.
bool isSsb(std::string_view record) { return fieldOf(record, rec::Mode) == "1"; }
bool dupeFlagSet(std::string_view record) {
  std::string_view f = fieldOf(record, rec::Dupe);
  return !f.empty() && f[0] != ' ';
}
bool multFlagSet(std::string_view record) {
  std::string_view f = fieldOf(record, rec::Mult);
  return !f.empty() && f[0] != ' ';
}
// The digit is the band number: "3" gives 3, which is 20 metres. A blank or a digit outside 1 to 5
// gives 0, and loadContest refuses the record.
int bandIndex(std::string_view record) {
  std::string_view f = fieldOf(record, rec::Band);
  if (f.size() != 1 || f[0] < '1' || f[0] > '5') return 0;
  return f[0] - '0';
}

std::string_view bandMetres(int band) {
  static constexpr std::string_view texts[] = {"10", "15", "20", "40", "80"};
  return band >= 1 && band <= kBands ? texts[band - 1] : std::string_view();
}

// Fills the band and mode cells first and adds them up afterwards, so the band, mode and overall
// sums agree with each other.
CheckTotals countTotals(const CheckLog& log) {
  CheckTotals t;
  for (const std::string& r : log.qsos) {
    ++t.qsoCount;
    int band = bandIndex(r);
    if (band == 0) continue;  // the load refuses such a file; never counted
    int mode = isSsb(r) ? 1 : 0;
    bool dupe = dupeFlagSet(r), mult = multFlagSet(r);
    long points = static_cast<long>(valueOf(fieldOf(r, rec::Points)));
    // A 20 metre SSB QSO has band 3 and mode 1 and goes into cell [2][1].
    ModeFigures& bm = t.byBandMode[static_cast<size_t>(band - 1)][static_cast<size_t>(mode)];
    bm.qsos += 1;
    bm.dupes += dupe;
    bm.mults += mult;
    // A dupe still counts as a QSO, and as a multiplier if it is flagged so; only its points are
    // left out.
    if (!dupe) bm.points += points;
    if (mult)
      t.multLists[static_cast<size_t>(band - 1)].push_back(std::string(fieldOf(r, rec::Iota)) +
                                                           (mode == 1 ? " SSB" : " CW "));
  }
  for (size_t b = 0; b < kBands; ++b) {
    for (size_t m = 0; m < 2; ++m) {
      const ModeFigures& f = t.byBandMode[b][m];
      // Each cell goes into three sums: its band, its mode and the overall figures.
      for (ModeFigures* sum : {&t.byBand[b], &t.byMode[m], &t.overall}) {
        sum->qsos += f.qsos;
        sum->dupes += f.dupes;
        sum->mults += f.mults;
        sum->points += f.points;
      }
    }
  }
  return t;
}

}  // namespace qz::check
