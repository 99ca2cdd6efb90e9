#include "support/faulty_files.h"

#include <unistd.h>

#include <cerrno>

namespace qz::test {

bool FaultyFiles::applies(const Fault& fault, const std::string& path) const {
  if (fault.error == 0 || fault.times == 0) return false;
  return fault.file.empty() || path.find(fault.file) != std::string::npos;
}

bool FaultyFiles::strikes(Fault& fault, const std::string& path) {
  if (!applies(fault, path)) return false;
  if (fault.times > 0) --fault.times;
  ++failures;
  errno = fault.error;
  return true;
}

// The name a descriptor was opened with here, else the one the system knows
// (a file opened before the layer was put in place).
std::string FaultyFiles::pathOf(int fd) const {
  auto it = paths_.find(fd);
  if (it != paths_.end()) return it->second;
  char target[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

int FaultyFiles::open(const std::string& path, int flags, mode_t mode) {
  if (strikes(openFault, path)) return -1;
  int fd = FileLayer::open(path, flags, mode);
  if (fd >= 0) paths_[fd] = path;
  return fd;
}

// A failing write may first put down the part that still fits (a short
// write, as the system gives on a disk that fills up); the next call fails.
ssize_t FaultyFiles::write(int fd, const void* data, size_t size) {
  if (applies(writeFault, pathOf(fd)) && writeRoom > 0 && size > writeRoom) {
    size_t room = writeRoom;
    writeRoom = 0;
    return FileLayer::write(fd, data, room);
  }
  if (strikes(writeFault, pathOf(fd))) return -1;
  return FileLayer::write(fd, data, size);
}

ssize_t FaultyFiles::pwrite(int fd, const void* data, size_t size, off_t offset) {
  if (applies(writeFault, pathOf(fd)) && writeRoom > 0 && size > writeRoom) {
    size_t room = writeRoom;
    writeRoom = 0;
    return FileLayer::pwrite(fd, data, room, offset);
  }
  if (strikes(writeFault, pathOf(fd))) return -1;
  return FileLayer::pwrite(fd, data, size, offset);
}

int FaultyFiles::fdatasync(int fd) {
  if (strikes(syncFault, pathOf(fd))) return -1;
  return FileLayer::fdatasync(fd);
}

int FaultyFiles::ftruncate(int fd, off_t length) {
  if (strikes(truncateFault, pathOf(fd))) return -1;
  return FileLayer::ftruncate(fd, length);
}

int FaultyFiles::rename(const std::string& from, const std::string& to) {
  if (strikes(renameFault, to)) return -1;
  return FileLayer::rename(from, to);
}

}  // namespace qz::test
