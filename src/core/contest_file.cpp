#include "core/contest_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/contest_text.h"
#include "core/durable_file.h"
#include "core/edit_journal.h"
#include "core/text_number.h"
#include "platform/file_layer.h"

namespace qz {

namespace {

constexpr std::string_view kCrLf = "\r\n";

// Widths of the header fields: type, time stamp, A, B, QSO count, creator mark.
constexpr std::array<int, 6> kHeaderWidths = {4, 10, 10, 10, 6, 14};

std::string rightAligned(std::string text, int width) {
  if (static_cast<int>(text.size()) > width) text = text.substr(text.size() - width);
  return std::string(static_cast<size_t>(width) - text.size(), ' ') + text;
}

// A number right-aligned in its field; values that cannot fit are held at the
// field's limit so the record keeps its 54 characters.
std::string numberField(long value, int width) {
  long largest = 1;
  for (int i = 0; i < width; ++i) largest *= 10;
  largest -= 1;
  long smallest = -(largest / 10);
  return rightAligned(std::to_string(std::clamp(value, smallest, largest)), width);
}

std::string recordLine(std::string_view text) {
  std::string line(text.substr(0, std::min<size_t>(text.size(), kRecordLength)));
  line.resize(kRecordLength, ' ');
  line += kCrLf;
  return line;
}

std::string rightTrimmed(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::string systemReason(int err) { return std::strerror(err); }

// Reads bytes.size() bytes at offset, fewer at the end of the file (bytes is
// cut to what was read).
bool readAt(int fd, off_t offset, std::string& bytes, std::string& error) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n =
        ::pread(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = systemReason(errno);
      return false;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  bytes.resize(done);
  return true;
}

}  // namespace

std::string formatHeader(const ContestHeader& header) {
  std::string line;
  line += numberField(header.type, kHeaderWidths[0]);
  line += numberField(header.timeStamp, kHeaderWidths[1]);
  line += numberField(header.accA, kHeaderWidths[2]);
  line += numberField(header.accB, kHeaderWidths[3]);
  line += numberField(header.qsoCount, kHeaderWidths[4]);
  line += rightAligned(header.creator, kHeaderWidths[5]);
  return line;
}

ContestHeader parseHeader(std::string_view line) {
  ContestHeader header;
  std::array<long*, 5> fields = {&header.type, &header.timeStamp, &header.accA, &header.accB,
                                 &header.qsoCount};
  size_t column = 0;
  for (size_t i = 0; i < fields.size(); ++i) {
    std::string_view text = column < line.size()
                                ? line.substr(column, static_cast<size_t>(kHeaderWidths[i]))
                                : std::string_view();
    *fields[i] = leadingInteger(text).value_or(0);
    column += static_cast<size_t>(kHeaderWidths[i]);
  }
  header.creator = std::string(line.size() > 5 ? line.substr(line.size() - 5) : line);
  return header;
}

bool isContestFile(std::string_view firstLine) {
  return leadingInteger(firstLine.substr(0, std::min<size_t>(4, firstLine.size()))) == kContestType;
}

std::string contestFileName(const std::string& contest) { return contest + ".ALL"; }

namespace {
std::string upperCase(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}
}  // namespace

std::string FileByName::clashMessage() const {
  std::string names;
  for (size_t i = 0; i < clashing.size(); ++i) {
    if (i > 0) names += i + 1 == clashing.size() ? " and " : ", ";
    names += clashing[i];
  }
  return names + " differ only by case";
}

FileByName findIgnoringCase(const std::string& name) {
  FileByName found;
  found.path = name;
  const std::string wanted = upperCase(name);
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(".", ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (upperCase(entry) == wanted) found.clashing.push_back(entry);
  }
  std::sort(found.clashing.begin(), found.clashing.end());
  if (found.clashing.size() == 1) found.path = found.clashing.front();
  if (found.clashing.size() <= 1) found.clashing.clear();
  // A folder that cannot be listed still has the name as asked.
  found.exists = found.ambiguous() || std::filesystem::exists(found.path, ec);
  if (found.ambiguous()) found.path.clear();
  return found;
}

std::optional<std::vector<std::string>> readLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) {
      // A last line without an end; a lone end-of-file mark (Ctrl-Z) is no line.
      if (bytes.substr(start) != "\x1a") lines.push_back(bytes.substr(start));
      break;
    }
    size_t length = end - start;
    if (length > 0 && bytes[end - 1] == '\r') --length;
    lines.push_back(bytes.substr(start, length));
    start = end + 1;
  }
  return lines;
}

StationLines stationLinesOf(std::span<const std::string_view> lines) {
  auto line = [&](size_t number) {
    return number <= lines.size() ? rightTrimmed(lines[number - 1]) : std::string();
  };
  StationLines s;
  s.call = line(2);
  s.name = line(3);
  for (size_t i = 0; i < s.address.size(); ++i) s.address[i] = line(4 + i);
  s.modeCategory = line(9);
  s.ownIota = line(10);
  s.reserved = line(11);
  s.singleMulti = line(12);
  return s;
}

std::string ModeCategory(std::string_view line9) {
  std::string_view text = line9.substr(0, 12);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  std::string category(text);
  for (char& c : category)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return category;
}

StationLines stationLinesOf(const std::vector<std::string>& lines) {
  return stationLinesOf(std::vector<std::string_view>(lines.begin(), lines.end()));
}

ContestFile::~ContestFile() { close(); }

bool ContestFile::create(const std::string& path, const std::string& creator, std::string& error) {
  ContestHeader header;
  header.creator = creator;
  std::string bytes = recordLine(formatHeader(header));
  for (int i = 0; i < kStationLines; ++i) bytes += recordLine("");

  // Never over an existing file: a contest is only created where there is none;
  // a half-made file is removed, as it would later read as a foreign one.
  if (!writeNewFile(path, O_EXCL, bytes, error)) return false;
  syncDirectoryOf(path);
  return true;
}

bool ContestFile::open(const std::string& path, std::string& error) {
  ignoreFileSizeSignal();
  close();
  // Not O_APPEND: Linux would send the positioned rewrites to the end as well.
  int fd = fileLayer().open(path, O_RDWR | O_CLOEXEC, 0);
  if (fd < 0) {
    error = systemReason(errno);
    return false;
  }
  // The kind of file is looked up once: the writes find lengths with lseek,
  // never with a stat. On kernels with fine-grained file times a stat marks
  // the times as seen, and the next write then stores new ones: a stat in
  // each commit cost a tenth of its sync on ext4 with a journal.
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = systemReason(errno);
    ::close(fd);
    return false;
  }
  regular_ = S_ISREG(st.st_mode);
  if (path != path_) {
    unfinishedAt_ = -1;
    putBack_.clear();
    putBackJournal_.clear();
  }
  fd_ = fd;
  path_ = path;
  return true;
}

void ContestFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool ContestFile::mendFailedWrites(std::string& error) {
  if (!cutUnfinished(error)) return false;
  if (putBack_.empty() && putBackJournal_.empty()) return true;
  for (const auto& [offset, old] : putBack_)
    if (!writeAll(fd_, old, offset, error)) return false;
  if (!syncData(fd_, error)) return false;
  putBack_.clear();
  // The journal of the edit given up must go, or the next start would write
  // it in; until it has gone, every write tries again.
  if (!putBackJournal_.empty() && !removeJournal(putBackJournal_)) {
    error = std::strerror(errno);
    return false;
  }
  putBackJournal_.clear();
  return true;
}

// What a failed append left behind (its cut-back failed as well, and the file
// may have been opened again since) comes off before anything else is written.
bool ContestFile::cutUnfinished(std::string& error) {
  if (unfinishedAt_ < 0) return true;
  off_t length = ::lseek(fd_, 0, SEEK_END);
  if (length > unfinishedAt_ && fileLayer().ftruncate(fd_, static_cast<off_t>(unfinishedAt_)) != 0) {
    error = systemReason(errno);
    return false;
  }
  unfinishedAt_ = -1;
  return true;
}

bool ContestFile::finishLastLine(std::string& error, const ContestText* known) {
  if (fd_ < 0) {
    error = "the contest file is not open";
    return false;
  }
  if (!mendFailedWrites(error)) return false;
  struct stat st {};
  const bool unchanged = known && known->lines.size() > static_cast<size_t>(kFirstQsoLine - 1) &&
                         ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) &&
                         static_cast<size_t>(st.st_size) == known->length;
  std::string bytes;
  ContestText read;
  if (!unchanged) {
    if (!readFileWhole(path_, bytes, error)) return false;
    read = readContestText(bytes);
  }
  const ContestText& text = unchanged ? *known : read;
  if (text.endsWhole()) return true;
  if (!text.missingEnd.empty() &&
      (text.lines.empty() || text.lines.back().size() != static_cast<size_t>(kRecordLength))) {
    error = LineFault{LineFault::Kind::Length, static_cast<int>(text.lines.size()),
                      text.lines.empty() ? 0 : static_cast<int>(text.lines.back().size())}
                .text();
    return false;
  }
  const off_t length = static_cast<off_t>(text.lengthWithoutMark);
  if (text.endMark && ::ftruncate(fd_, length) != 0) {
    error = systemReason(errno);
    return false;
  }
  if (!text.missingEnd.empty() && !writeAll(fd_, text.missingEnd, length, error)) {
    cutBack(fd_, length);
    return false;
  }
  return syncData(fd_, error);
}

bool ContestFile::appendLine(std::string_view record, std::string& error) {
  if (fd_ < 0) {
    error = "the contest file is not open";
    return false;
  }
  off_t oldLength = ::lseek(fd_, 0, SEEK_END);
  if (oldLength < 0) {
    error = systemReason(errno);
    return false;
  }
  if (!mendFailedWrites(error)) return false;
  oldLength = ::lseek(fd_, 0, SEEK_END);
  std::string line = recordLine(record);
  if (writeAll(fd_, line, -1, error) && syncData(fd_, error)) return true;
  // Cut a partial line back off, so the file stays whole and a retry appends
  // the line once.
  cutBack(fd_, oldLength);
  unfinishedAt_ = oldLength;
  return false;
}

ContestFile::QsoWrite ContestFile::appendQso(std::string_view record, const ContestHeader& header,
                                             std::string& error) {
  if (fd_ < 0) {
    error = "the contest file is not open";
    return QsoWrite::RecordFailed;
  }
  if (!mendFailedWrites(error)) return QsoWrite::RecordFailed;
  const off_t oldLength = ::lseek(fd_, 0, SEEK_END);
  if (oldLength < 0) {
    error = systemReason(errno);
    return QsoWrite::RecordFailed;
  }
  // Line 1 as it stands, read once: to see that it is a record before it is
  // written over, and to put it back should the rewrite fail half-way. A
  // device has no lines to keep, as recordsFit holds.
  char old[kRecordBytes];
  const ssize_t oldBytes = regular_ && oldLength > 0 ? ::pread(fd_, old, sizeof old, 0) : 0;
  if (oldBytes > 0) {
    if (std::optional<LineFault> fault =
            recordLayoutFault(std::string_view(old, static_cast<size_t>(oldBytes)), 1)) {
      error = fault->text();
      return QsoWrite::RecordFailed;
    }
  }
  if (writeAll(fd_, recordLine(record), -1, error)) {
    if (writeAll(fd_, recordLine(formatHeader(header)), 0, error)) {
      if (syncData(fd_, error)) return QsoWrite::Done;
    } else {
      // The old header goes back; the record alone is made durable, as a
      // QSO on disk with its header to follow.
      std::string ignored;
      if (oldBytes > 0)
        writeAll(fd_, std::string_view(old, static_cast<size_t>(oldBytes)), 0, ignored);
      if (syncData(fd_, ignored)) return QsoWrite::HeaderFailed;
    }
  }
  // Cut a partial line back off, so the file stays whole and a retry appends
  // the line once; should that fail too, it comes off before the next append.
  cutBack(fd_, oldLength);
  unfinishedAt_ = oldLength;
  return QsoWrite::RecordFailed;
}

bool ContestFile::writeRecord(int recordNumber, std::string_view text, std::string& error,
                              bool sync) {
  return writeBlock(recordNumber, recordLine(text), error, sync);
}

bool ContestFile::writeBlock(int firstRecord, std::string_view lines, std::string& error,
                             bool sync) {
  if (fd_ < 0) {
    error = "the contest file is not open";
    return false;
  }
  if (firstRecord < 1) {
    error = "there is no record " + std::to_string(firstRecord);
    return false;
  }
  if (!mendFailedWrites(error)) return false;
  const int lastRecord = firstRecord + static_cast<int>(lines.size() / kRecordBytes) - 1;
  off_t offset = static_cast<off_t>(firstRecord - 1) * kRecordBytes;
  off_t size = 0;
  if (!fileLength(size, error)) return false;
  if (regular_ && offset > size) {
    error = "record " + std::to_string(firstRecord) + " is past the end of the file";
    return false;
  }
  // Only over lines that are records: anything else would be overwritten
  // across its line ends.
  if (regular_ && !placesFitIn(size, firstRecord, lastRecord, error, nullptr)) return false;
  // The old bytes, to put back should the write fail half-way.
  std::string old(lines.size(), '\0');
  ssize_t oldLength = regular_ ? ::pread(fd_, old.data(), old.size(), offset) : 0;
  old.resize(static_cast<size_t>(std::max<ssize_t>(oldLength, 0)));

  if (!writeAll(fd_, lines, offset, error)) {
    std::string ignored;
    if (!old.empty()) writeAll(fd_, old, offset, ignored);
    // A record written at the end must not leave a partial one behind.
    if (regular_ && offset + static_cast<off_t>(lines.size()) > size) cutBack(fd_, size);
    ::fdatasync(fd_);
    return false;
  }
  return !sync || syncData(fd_, error);
}

bool ContestFile::fileLength(off_t& length, std::string& error) const {
  if (fd_ < 0) {
    error = "the contest file is not open";
    return false;
  }
  // SEEK_END leaves the offset at the end, where every append starts anyway.
  length = ::lseek(fd_, 0, SEEK_END);
  if (length < 0) {
    error = systemReason(errno);
    return false;
  }
  return true;
}

bool ContestFile::writeRecords(const std::vector<std::pair<int, std::string>>& records,
                               std::string& error) {
  if (fd_ < 0) {
    error = "the contest file is not open";
    return false;
  }
  if (!mendFailedWrites(error)) return false;
  off_t size = 0;
  if (!fileLength(size, error)) return false;
  struct Place {
    off_t offset;
    std::string now, old;
  };
  std::vector<Place> places;
  places.reserve(records.size());
  EditJournal journal;
  journal.fileLength = size;
  // Every place is looked at before anything is written.
  for (const auto& [number, text] : records) {
    if (number < 1) {
      error = "there is no record " + std::to_string(number);
      return false;
    }
    if (regular_ && static_cast<off_t>(number) * kRecordBytes > size) {
      error = "record " + std::to_string(number) + " is past the end of the file";
      return false;
    }
    Place place{static_cast<off_t>(number - 1) * kRecordBytes, recordLine(text), {}};
    if (regular_ && !placesFitIn(size, number, number, error, &place.old)) return false;
    journal.records.push_back({number, place.now});
    places.push_back(std::move(place));
  }
  // Even one record: a write that crosses a page of the file can be cut
  // short by a kill between the pages, leaving a new callsign beside old points.
  const bool journaled = regular_ && !places.empty();
  const std::string journalPath = editJournalPath(path_);
  if (journaled && !writeJournal(journalPath, journal, error)) {
    // Whole but not known to be durable, it must not outlive the edit given up.
    if (!removeJournal(journalPath)) putBackJournal_ = journalPath;
    return false;
  }
  size_t tried = 0;
  bool ok = true;
  while (ok && tried < places.size()) {
    const Place& place = places[tried++];
    ok = writeAll(fd_, place.now, place.offset, error);
  }
  if (ok && syncData(fd_, error)) {
    if (journaled) removeJournal(journalPath);
    return true;
  }
  // The old records go back over every place tried (the failed write may
  // have put part of its record down); the journal goes once they are back.
  for (size_t i = 0; i < tried; ++i)
    if (!places[i].old.empty()) putBack_.emplace_back(places[i].offset, places[i].old);
  putBackJournal_ = journaled ? journalPath : std::string();
  std::string ignored;
  mendFailedWrites(ignored);
  return false;
}

bool ContestFile::recordsFit(int lastRecord, std::string& error) const {
  off_t size = 0;
  if (!fileLength(size, error)) return false;
  if (!regular_) return true;  // a device has no lines to keep
  const off_t wanted = static_cast<off_t>(std::max(lastRecord, 0)) * kRecordBytes;
  std::string bytes(static_cast<size_t>(std::min(wanted, size)), '\0');
  if (!readAt(fd_, 0, bytes, error)) return false;
  const size_t done = bytes.size();
  // End-of-file marks after an unended last line are no part of it: a record
  // written there replaces them with its own CR LF.
  if (static_cast<off_t>(done) == size)
    while (!bytes.empty() && bytes.back() == '\x1a') bytes.pop_back();
  if (std::optional<LineFault> fault = recordLayoutFault(bytes, lastRecord)) {
    error = fault->text();
    return false;
  }
  return true;
}

bool ContestFile::placesFit(int first, int last, std::string& error, std::string* old) const {
  off_t size = 0;
  return fileLength(size, error) && placesFitIn(size, first, last, error, old);
}

bool ContestFile::placesFitIn(off_t size, int first, int last, std::string& error,
                              std::string* old) const {
  if (old) old->clear();
  if (!regular_) return true;
  // From the line end before the first record to the end of the last.
  const off_t from = std::max<off_t>(static_cast<off_t>(first - 1) * kRecordBytes - 1, 0);
  const off_t to = std::min(size, static_cast<off_t>(std::max(last, first)) * kRecordBytes);
  std::string bytes(static_cast<size_t>(std::max<off_t>(to - from, 0)), '\0');
  if (!readAt(fd_, from, bytes, error)) return false;
  if (from + static_cast<off_t>(bytes.size()) == size)
    while (!bytes.empty() && bytes.back() == '\x1a') bytes.pop_back();
  std::string_view places = bytes;
  bool fits = true;
  if (first > 1) {
    fits = !places.empty() && places.front() == '\n';
    if (!places.empty()) places.remove_prefix(1);
  }
  fits = fits && !recordLayoutFault(places, last - first + 1);
  if (fits) {
    if (old) *old = std::string(places);
    return true;
  }
  // A damaged file: the lines before the place say which one is at fault.
  if (recordsFit(last, error)) error = "record " + std::to_string(first) + " is not in its place";
  return false;
}

bool ContestFile::writeStationLines(const StationLines& station, std::string& error) {
  std::array<const std::string*, kStationLines> lines = {
      &station.call,       &station.name,       &station.address[0], &station.address[1],
      &station.address[2], &station.address[3], &station.address[4], &station.modeCategory,
      &station.ownIota,    &station.reserved,   &station.singleMulti};
  // One positioned write of the eleven records: a failure puts back all of them.
  std::string block;
  for (const std::string* line : lines) block += recordLine(*line);
  return writeBlock(2, block, error, true);
}

}  // namespace qz
