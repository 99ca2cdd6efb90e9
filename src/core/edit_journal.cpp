/*
 * Turns a set of record rewrites into a fixed-width text journal and back, and replays a whole one
 * over the contest file. formatJournal and parseJournal are two sides of one layout, so a change
 * to one needs the same change in the other. overlayEditJournal, for bytes in memory, and
 * settleEditJournal, for the file on disk, both start from readJournal, which tells an absent,
 * whole, torn or unreadable journal apart. Both then compare the stored file length with the real
 * one before using a record, because record numbers are absolute places in a file of that length.
 */
#include "core/edit_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "core/contest_text.h"
#include "core/durable_file.h"
#include "core/qso_record.h"
#include "platform/file_layer.h"

namespace qz {

namespace {

constexpr std::string_view kMark = "QZ EDIT JOURNAL ";
// 16 + 20 + 1 + 6 + 2 = 45 bytes. With 62 per entry and 22 for the last line, a journal of two
// records is exactly 191 bytes, which lets parseJournal check the size against the count.
constexpr size_t kFirstLine = kMark.size() + 20 + 1 + 6 + 2;  // mark, length, count, CR LF
constexpr size_t kNumberWidth = 6;
constexpr size_t kEntry = kNumberWidth + kRecordBytes;
constexpr size_t kLastLine = 4 + 16 + 2;  // "END ", the checksum in hex, CR LF

// FNV-1a over the bytes: enough to tell a whole journal from a torn one.
std::uint64_t checksum(std::string_view bytes) {
  std::uint64_t h = 14695981039346656037ull;
  // Taken as unsigned char so that bytes above 127 are not sign-extended into the upper bits of h.
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::optional<long long> digits(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  // Eighteen digits stay below 10^18, so v cannot overflow. A field of nothing but spaces is
  // refused, not read as 0.
  if (text.empty() || text.size() > 18) return std::nullopt;
  long long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

bool isRecordLine(std::string_view line) {
  return line.size() == static_cast<size_t>(kRecordBytes) && line.substr(kRecordLength) == "\r\n" &&
         line.substr(0, kRecordLength).find_first_of("\r\n") == std::string_view::npos;
}

std::string systemReason(int err) { return std::strerror(err); }

}  // namespace

std::string editJournalPath(const std::string& contestPath) {
  const size_t slash = contestPath.find_last_of('/');
  const size_t dot = contestPath.find_last_of('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string stem = hasExtension ? contestPath.substr(0, dot) : contestPath;
  // Only the first letter of the extension decides: "NAME.all" gives "NAME.jnl", while "NAME.ALL",
  // "NAME." and "NAME" all give "NAME.JNL".
  const bool lower = hasExtension && dot + 1 < contestPath.size() && contestPath[dot + 1] >= 'a' &&
                     contestPath[dot + 1] <= 'z';
  return stem + (lower ? ".jnl" : ".JNL");
}

std::string formatJournal(const EditJournal& journal) {
  char first[64];
  std::snprintf(first, sizeof first, "%s%20lld %6zu\r\n", kMark.data(), journal.fileLength,
                journal.records.size());
  std::string bytes = first;
  for (const EditJournal::Record& r : journal.records) {
    char number[16];
    std::snprintf(number, sizeof number, "%6d", r.number);
    bytes += number;
    std::string line = r.line;
    // Keeps every entry the same width. A line that comes in without its CR LF is padded with
    // spaces, and isRecordLine then refuses it on reading.
    line.resize(kRecordBytes, ' ');
    bytes += line;
  }
  char last[32];
  std::snprintf(last, sizeof last, "END %016llx\r\n",
                static_cast<unsigned long long>(checksum(bytes)));
  return bytes + last;
}

std::optional<EditJournal> parseJournal(std::string_view bytes) {
  if (bytes.size() < kFirstLine + kLastLine || bytes.substr(0, kMark.size()) != kMark ||
      bytes.substr(kFirstLine - 2, 2) != "\r\n")
    return std::nullopt;
  const std::optional<long long> length = digits(bytes.substr(kMark.size(), 20));
  const std::optional<long long> count = digits(bytes.substr(kMark.size() + 21, 6));
  // Once the size matches the count, the slices taken in the loop below cannot run short.
  if (!length || !count || bytes.size() != kFirstLine + *count * kEntry + kLastLine)
    return std::nullopt;
  const std::string_view body = bytes.substr(0, bytes.size() - kLastLine);
  char last[32];
  std::snprintf(last, sizeof last, "END %016llx\r\n",
                static_cast<unsigned long long>(checksum(body)));
  if (bytes.substr(body.size()) != last) return std::nullopt;

  EditJournal journal;
  journal.fileLength = *length;
  for (long long i = 0; i < *count; ++i) {
    const std::string_view entry =
        body.substr(kFirstLine + static_cast<size_t>(i) * kEntry, kEntry);
    const std::optional<long long> number = digits(entry.substr(0, kNumberWidth));
    const std::string_view line = entry.substr(kNumberWidth);
    // Only places inside the file it was written for.
    if (!number || *number < 1 || *number * kRecordBytes > *length || !isRecordLine(line))
      return std::nullopt;
    // The number came from six characters, so it is at most 999999 and fits an int.
    journal.records.push_back({static_cast<int>(*number), std::string(line)});
  }
  return journal;
}

bool writeJournal(const std::string& path, const EditJournal& journal, std::string& error) {
  ignoreFileSizeSignal();
  FileLayer& files = fileLayer();
  int fd = files.open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = errno == ELOOP ? "its journal is a symbolic link" : systemReason(errno);
    return false;
  }
  // A positioned write, as every other write of an edit.
  bool ok = writeAll(fd, formatJournal(journal), 0, error) && syncData(fd, error);
  ::close(fd);
  // The reason is already in error, set by whichever of writeAll and syncData failed.
  if (!ok) {
    files.unlink(path);
    return false;
  }
  syncDirectoryOf(path);
  return true;
}

bool removeJournal(const std::string& path) {
  return fileLayer().unlink(path) == 0 || errno == ENOENT;
}

namespace {

enum class Read { None, Whole, Torn, Unreadable };

Read readJournal(const std::string& path, EditJournal& journal, std::string& error) {
  std::string bytes;
  // Depends on readFileWhole leaving errno as the failed call set it; nothing that may change
  // errno can go between the two.
  if (!readFileWhole(path, bytes, error)) return errno == ENOENT ? Read::None : Read::Unreadable;
  std::optional<EditJournal> parsed = parseJournal(bytes);
  if (!parsed) return Read::Torn;
  journal = std::move(*parsed);
  return Read::Whole;
}

}  // namespace

bool overlayEditJournal(const std::string& contestPath, std::string& bytes) {
  EditJournal journal;
  std::string error;
  if (readJournal(editJournalPath(contestPath), journal, error) != Read::Whole ||
      journal.fileLength != static_cast<long long>(bytes.size()))
    return false;
  // parseJournal has checked that each line is 56 bytes and ends within fileLength, so each
  // replacement keeps the size and later offsets hold. Record 3 covers bytes 112 to 167.
  for (const EditJournal::Record& r : journal.records)
    bytes.replace(static_cast<size_t>(r.number - 1) * kRecordBytes, kRecordBytes, r.line);
  return true;
}

JournalFound settleEditJournal(const std::string& contestPath, std::string& error) {
  const std::string path = editJournalPath(contestPath);
  EditJournal journal;
  switch (readJournal(path, journal, error)) {
    case Read::None:
      return JournalFound::None;
    case Read::Unreadable:
      return JournalFound::Failed;
    case Read::Torn:
      removeJournal(path);
      return JournalFound::Dropped;
    case Read::Whole:
      break;
  }
  FileLayer& files = fileLayer();
  int fd = files.open(contestPath, O_RDWR | O_CLOEXEC, 0);
  // The journal stays in place here, so a later call can try again.
  if (fd < 0) {
    error = systemReason(errno);
    return JournalFound::Failed;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<long long>(st.st_size) != journal.fileLength) {
    ::close(fd);
    removeJournal(path);
    return JournalFound::Dropped;
  }
  bool ok = true;
  for (const EditJournal::Record& r : journal.records) {
    // Places are absolute, so replaying after an interrupted replay writes the same bytes to the
    // same offsets.
    ok = writeAll(fd, r.line, static_cast<off_t>(r.number - 1) * kRecordBytes, error);
    if (!ok) break;
  }
  ok = ok && syncData(fd, error);
  ::close(fd);
  // The journal goes only after the sync succeeds; removed earlier, a half-replayed file would
  // have nothing left to complete it.
  if (!ok) return JournalFound::Failed;
  removeJournal(path);
  return JournalFound::Applied;
}

}  // namespace qz
