#include "core/contest_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/contest_file.h"
#include "core/qso_record.h"

namespace qz {

namespace {

constexpr std::string_view kCrLf = "\r\n";

// The shape of one line: its bytes up to (not including) the LF that ends it,
// and whether there was such an LF.
std::optional<LineFault> shapeFault(std::string_view line, bool ended, int number) {
  const bool cr = !line.empty() && line.back() == '\r';
  if (cr) line.remove_suffix(1);
  if (line.find('\r') != std::string_view::npos) return LineFault{LineFault::Kind::StrayCr, number};
  if (ended && !cr) return LineFault{LineFault::Kind::LfOnly, number};
  if (line.size() != static_cast<size_t>(kRecordLength))
    return LineFault{LineFault::Kind::Length, number, static_cast<int>(line.size())};
  return std::nullopt;
}

}  // namespace

std::string LineFault::text() const {
  const std::string n = std::to_string(line);
  switch (kind) {
    case Kind::Length:
      return "line " + n + " is " + std::to_string(length) + " characters, not " +
             std::to_string(kRecordLength);
    case Kind::LfOnly:
      return "line " + n + " ends in LF, not CR LF";
    case Kind::StrayCr:
      return "line " + n + " has a CR inside it";
    case Kind::Missing:
      return "the file ends before line " + n;
  }
  return {};
}

ContestText readContestText(std::string_view bytes) {
  ContestText t;
  size_t length = bytes.size();
  while (length > 0 && bytes[length - 1] == '\x1a') --length;
  t.endMark = length < bytes.size();
  t.lengthWithoutMark = length;
  t.length = bytes.size();
  // A file of records has a line per 56 bytes: one allocation for the lot.
  t.lines.reserve(length / kRecordBytes + 1);
  std::string_view body = bytes.substr(0, length);
  size_t start = 0;
  while (start < body.size()) {
    const size_t lf = body.find('\n', start);
    const bool ended = lf != std::string_view::npos;
    std::string_view line = body.substr(start, (ended ? lf : body.size()) - start);
    const int number = static_cast<int>(t.lines.size()) + 1;
    if (!t.fault) {
      std::optional<LineFault> fault = shapeFault(line, ended, number);
      if (fault && (fault->kind != LineFault::Kind::Length || number < kFirstQsoLine))
        t.fault = fault;
    }
    const bool cr = !line.empty() && line.back() == '\r';
    if (cr) line.remove_suffix(1);
    if (!ended) t.missingEnd = cr ? "\n" : "\r\n";
    t.lines.push_back(line);
    if (!ended) break;
    start = lf + 1;
  }
  if (!t.fault && t.lines.size() < static_cast<size_t>(kFirstQsoLine - 1))
    t.fault = LineFault{LineFault::Kind::Missing, static_cast<int>(t.lines.size()) + 1};
  t.notContestFile = t.lines.empty() || !isContestFile(t.lines[0]);
  return t;
}

std::string contestTextMessage(const ContestText& text, const std::string& fileName) {
  if (text.notContestFile) return std::string(kNotContestFile);
  if (text.fault) return fileName + ": " + text.fault->text();
  return {};
}

bool readFileWhole(const std::string& path, std::string& bytes, std::string& error) {
  bytes.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  // Read straight into a buffer of the file's size; a file still growing (or
  // one without a size, a pipe) is read on until its end.
  struct stat st {};
  size_t room = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
  bytes.resize(room + 1);
  size_t done = 0;
  for (;;) {
    if (done == bytes.size()) bytes.resize(bytes.size() * 2 + 65536);
    ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      error = std::strerror(err);
      ::close(fd);
      errno = err;  // the caller may tell a missing file from an unreadable one
      return false;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  bytes.resize(done);
  ::close(fd);
  return true;
}

std::string cannotReadMessage(const std::string& fileName, const std::string& reason) {
  return "Cannot read " + fileName + " - " + reason;
}

std::string cannotWriteMessage(const std::string& fileName, const std::string& reason) {
  return "Cannot write " + fileName + " - " + reason;
}

std::optional<LineFault> recordLayoutFault(std::string_view bytes, int lastRecord) {
  for (int n = 1; n <= lastRecord; ++n) {
    const size_t offset = static_cast<size_t>(n - 1) * kRecordBytes;
    if (offset >= bytes.size()) {
      if (n == lastRecord && offset == bytes.size()) return std::nullopt;  // the next record
      return LineFault{LineFault::Kind::Missing, n};
    }
    std::string_view record = bytes.substr(offset, kRecordBytes);
    std::string_view text = record.substr(0, std::min<size_t>(record.size(), kRecordLength));
    std::string_view end = record.substr(text.size());
    // memchr rather than find_first_of: this runs over every line of the
    // file before each in-place write.
    const bool fits = text.size() == static_cast<size_t>(kRecordLength) &&
                      std::memchr(text.data(), '\r', text.size()) == nullptr &&
                      std::memchr(text.data(), '\n', text.size()) == nullptr &&
                      (end == kCrLf || (n == lastRecord && kCrLf.substr(0, end.size()) == end));
    if (fits) continue;
    // Name what the line really is, read up to its own LF.
    const size_t lf = bytes.find('\n', offset);
    const bool ended = lf != std::string_view::npos;
    std::string_view line = bytes.substr(offset, (ended ? lf : bytes.size()) - offset);
    if (auto fault = shapeFault(line, ended, n)) return fault;
    return LineFault{LineFault::Kind::Missing, n + 1};  // whole but unended, and more was wanted
  }
  return std::nullopt;
}

}  // namespace qz
