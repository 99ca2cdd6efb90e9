/*
 * Passes each file call straight to the system function of the same name, and hands callers the
 * layer held in one process-wide pointer, or a shared default while that pointer is null.
 */
#include "platform/file_layer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace qz {

namespace {
FileLayer& systemLayer() {
  // Built on the first call, so it is usable even from another file's static initialisers.
  static FileLayer layer;
  return layer;
}
FileLayer* current = nullptr;
}  // namespace

int FileLayer::open(const std::string& path, int flags, mode_t mode) {
  return ::open(path.c_str(), flags, mode);
}
ssize_t FileLayer::write(int fd, const void* data, size_t size) { return ::write(fd, data, size); }
ssize_t FileLayer::pwrite(int fd, const void* data, size_t size, off_t offset) {
  return ::pwrite(fd, data, size, offset);
}
int FileLayer::fdatasync(int fd) { return ::fdatasync(fd); }
int FileLayer::ftruncate(int fd, off_t length) { return ::ftruncate(fd, length); }
int FileLayer::rename(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str());
}
int FileLayer::unlink(const std::string& path) { return ::unlink(path.c_str()); }

FileLayer& fileLayer() { return current ? *current : systemLayer(); }

// previous_ is saved before current changes, so nested guards destroyed in reverse order restore
// each outer layer.
UseFileLayer::UseFileLayer(FileLayer& layer) : previous_(current) { current = &layer; }
UseFileLayer::~UseFileLayer() { current = previous_; }

}  // namespace qz
