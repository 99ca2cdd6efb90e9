#pragma once
// A file layer that fails on cue, as a full disk, a failing medium or a
// vanished stick would: installed for its own lifetime in place of the real one.
#include <map>
#include <string>

#include "platform/file_layer.h"

namespace qz::test {

class FaultyFiles : public FileLayer {
 public:
  // One kind of failure: the errno given (0: none), for files whose name
  // contains `file` (empty: every file), `times` times (-1: until cleared).
  struct Fault {
    int error = 0;
    std::string file;
    int times = -1;
  };
  Fault writeFault, syncFault, openFault, renameFault, truncateFault;
  // Bytes a failing write still puts down before it fails (a half-written line).
  size_t writeRoom = 0;

  FaultyFiles() : use_(*this) {}
  void heal() { writeFault = syncFault = openFault = renameFault = truncateFault = Fault{}; }

  int open(const std::string& path, int flags, mode_t mode) override;
  ssize_t write(int fd, const void* data, size_t size) override;
  ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) override;
  int fdatasync(int fd) override;
  int ftruncate(int fd, off_t length) override;
  int rename(const std::string& from, const std::string& to) override;

  int failures = 0;  // how many calls were made to fail

 private:
  bool applies(const Fault& fault, const std::string& path) const;
  bool strikes(Fault& fault, const std::string& path);
  std::string pathOf(int fd) const;

  std::map<int, std::string> paths_;
  UseFileLayer use_;
};

}  // namespace qz::test
