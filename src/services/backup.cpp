/*
 * Copies the contest file in blocks to a temporary name beside the target, syncs it, and then
 * swaps it in as the new .DMP while the earlier one moves to .OLD. RunBackup wraps that copy for
 * the logging screen: it closes the contest file, shows the line count and the outcome on row 25,
 * and reopens the file whether or not the copy worked. A failed step of the copy puts the system's
 * reason in error and removes the temporary file.
 */
#include "services/backup.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "core/durable_file.h"
#include "core/write_retry.h"
#include "toolkit/error_beep.h"
#include "toolkit/number_format.h"

namespace qz {

namespace {

std::string reason() { return std::strerror(errno); }

// Keeps the earlier .DMP as the .OLD: a hard link renamed over the old .OLD
// keeps both names present throughout; where links are not to be had (the
// FAT of a stick) the .DMP is renamed.
void keepPrevious(const std::string& dmp, const std::string& old) {
  const std::string link = old + ".new";
  ::unlink(link.c_str());
  // link() fails on a name that exists, hence the unlink before it. The link takes a side name
  // first because rename() can replace the .OLD in one step, which link() cannot.
  if (::link(dmp.c_str(), link.c_str()) == 0) {
    if (std::rename(link.c_str(), old.c_str()) != 0) ::unlink(link.c_str());
    return;
  }
  if (errno == ENOENT) return;  // no earlier copy
  std::rename(dmp.c_str(), old.c_str());
}

}  // namespace

bool BackupContestFile(const std::string& source, const std::string& directory,
                       const std::string& contest, const std::function<void(int)>& progress,
                       std::string& error) {
  ignoreFileSizeSignal();
  const std::filesystem::path dir = directory.empty() ? "." : directory;
  const std::string dmp = (dir / (contest + ".DMP")).string();
  const std::string old = (dir / (contest + ".OLD")).string();
  const std::string temporary = dmp + ".new";

  int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    error = reason();
    return false;
  }
  // Always a new file: a leftover (or a link planted in its name) is removed,
  // never written through.
  ::unlink(temporary.c_str());
  // O_EXCL makes the open fail if the name has reappeared since the unlink.
  int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (out < 0) {
    error = reason();
    ::close(in);
    return false;
  }
  bool ok = true;
  int lines = 0;
  char buffer[65536];
  while (ok) {
    ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = reason();
      ok = false;
      break;
    }
    if (n == 0) break;
    ok = writeAll(out, std::string_view(buffer, static_cast<size_t>(n)), -1, error);
    // Newlines are counted, not blocks, so a last line without one is copied but not reported:
    // "a\nb\nc" gives progress 1 and 2.
    for (ssize_t i = 0; ok && i < n; ++i)
      if (buffer[i] == '\n' && progress) progress(++lines);
  }
  ::close(in);
  // The data must reach the disk before the rename below, or a crash could leave the .DMP name on
  // an incomplete file.
  ok = ok && syncData(out, error);
  // close() can be the first to report a failed write, so it counts as a failure too; an earlier
  // error keeps its own reason.
  if (::close(out) != 0 && ok) {
    error = reason();
    ok = false;
  }
  if (ok) {
    keepPrevious(dmp, old);
    if (std::rename(temporary.c_str(), dmp.c_str()) != 0) {
      error = reason();
      ok = false;
    }
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    return false;
  }
  // Syncing the directory makes the renames themselves last through a crash.
  syncDirectoryOf(dmp);
  return true;
}

bool RunBackup(Host& host, BackupKind kind, ContestFile& file, const std::string& contest,
               const std::string& driveA, const BackupColours& colours, bool soundOn) {
  Screen& s = host.screen();
  const int fg = colours.fg, bg = colours.bg;
  const bool dump = kind == BackupKind::Dump;
  TickHold tickHeld(host);
  // Taken before close(), because the reopening at the end needs it.
  const std::string path = file.path();
  file.close();

  if (dump) {
    s.message(25, 2, "Place disk in Drive A:   Press any key when ready", fg, bg);
    host.readKey();
  }
  // For FASTDUMP, /log/TEST.ALL gives /log; a bare file name gives an empty directory, which
  // BackupContestFile takes as the current one.
  const std::string directory = dump ? driveA : std::filesystem::path(path).parent_path().string();
  s.blank(25, 2, 55, fg, bg);
  s.put(25, 2, "Writing file to " + std::string(dump ? "A:" : "") + contest + ".DMP    Please Wait",
        fg, bg);
  std::string error;
  const bool ok = BackupContestFile(
      path, directory, contest, [&](int n) { s.put(25, 48, basicNumber(n), fg, bg); }, error);
  if (ok) {
    s.blank(25, 2, 53, fg, bg);
    ErrorBeep(host, soundOn);  // the completion signal
    s.put(25, 2, std::string("Backup done ") + (dump ? "- remove disk from Drive A:" : ""), fg, bg);
  } else {
    s.blank(25, 2, 50, fg, bg);
    s.put(25, 2, dump ? "Problem writing to Drive A" : "Problem writing to Disk", fg, bg);
    host.pause(5);
  }
  // Logging goes on only with the contest file open again.
  if (!path.empty()) writeWithRetry(host, path, [&](std::string& e) { return file.open(path, e); });
  // Tells how the copy went, not the reopening.
  return ok;
}

}  // namespace qz
