/*
 * Writes bytes through the file layer and reports success only after they are synced. writeAll and
 * syncData are the shared steps: appendDurably runs them at the end of a file and undoes a failure
 * with cutBack, while replaceFileDurably has writeNewFile fill a temporary file and then renames
 * it. The order matters: the sync precedes the rename, so the final name never points at unsynced
 * contents.
 */
#include "core/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/file_layer.h"

namespace qz {

namespace {
std::string systemReason(int err) { return std::strerror(err); }
}  // namespace

bool writeAll(int fd, std::string_view data, off_t offset, std::string& error) {
  size_t done = 0;
  while (done < data.size()) {
    FileLayer& files = fileLayer();
    // write advances the file position itself, but pwrite does not, so done is added: after 20 of
    // 56 bytes at offset 112, the next call writes at 132.
    ssize_t n = offset < 0 ? files.write(fd, data.data() + done, data.size() - done)
                           : files.pwrite(fd, data.data() + done, data.size() - done,
                                          offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = systemReason(errno);
      return false;
    }
    // Without this exit a call that keeps returning 0 would loop forever.
    if (n == 0) {
      error = "nothing could be written";
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool syncData(int fd, std::string& error) {
  if (fileLayer().fdatasync(fd) == 0) return true;
  error = systemReason(errno);
  return false;
}

// ftruncate does not move the file position, so the seek brings it back to length; a later write
// at the old position would leave a hole.
void cutBack(int fd, off_t length) {
  if (fileLayer().ftruncate(fd, length) == 0) ::fdatasync(fd);
  ::lseek(fd, length, SEEK_SET);
}

void syncDirectoryOf(const std::string& path) {
  std::filesystem::path dir = std::filesystem::path(path).parent_path();
  // A bare file name has an empty parent path, which open would reject.
  if (dir.empty()) dir = ".";
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

void ignoreFileSizeSignal() {
  static const bool done = [] {
    std::signal(SIGXFSZ, SIG_IGN);
    return true;
  }();
  (void)done;
}

bool appendDurably(const std::string& path, std::string_view bytes, std::string& error) {
  ignoreFileSizeSignal();
  int fd = fileLayer().open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = errno == ELOOP ? "it is a symbolic link" : systemReason(errno);
    return false;
  }
  // The file is opened without O_APPEND, so this seek is what makes writeAll with offset -1
  // append; its result is also the length to cut back to.
  off_t oldLength = ::lseek(fd, 0, SEEK_END);
  bool ok = oldLength >= 0;
  if (!ok) error = systemReason(errno);
  ok = ok && writeAll(fd, bytes, -1, error) && syncData(fd, error);
  if (!ok && oldLength >= 0) cutBack(fd, oldLength);
  ::close(fd);
  return ok;
}

bool writeNewFile(const std::string& path, int createFlag, std::string_view bytes,
                  std::string& error) {
  ignoreFileSizeSignal();
  int fd = fileLayer().open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | createFlag | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = systemReason(errno);
    return false;
  }
  bool ok = writeAll(fd, bytes, -1, error) && syncData(fd, error);
  // close can still report a failed write; an earlier reason in error is kept.
  if (::close(fd) != 0 && ok) {
    error = systemReason(errno);
    ok = false;
  }
  if (!ok) ::unlink(path.c_str());
  return ok;
}

bool replaceFileDurably(const std::string& path, std::string_view bytes, std::string& error,
                        FolderSync folder) {
  // A link in the file's place is refused rather than followed: whatever it
  // points at is not this program's to write over.
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    error = "it is a symbolic link";
    return false;
  }
  // The temporary file is always a new one: a leftover of an earlier failure
  // (or a link planted in its name) is removed first, never written through.
  const std::string temporary = path + ".new";
  // ENOENT is the usual case: no leftover to remove.
  if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) {
    error = systemReason(errno);
    return false;
  }
  if (!writeNewFile(temporary, O_EXCL, bytes, error)) return false;
  if (fileLayer().rename(temporary, path) != 0) {
    error = systemReason(errno);
    ::unlink(temporary.c_str());
    return false;
  }
  if (folder == FolderSync::now) syncDirectoryOf(path);
  return true;
}

}  // namespace qz
