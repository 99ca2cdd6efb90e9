#pragma once
// The host's file layer: the few system calls through which every durable
// write of the programs goes (the contest file and its edit journal, the
// shared log's ledger and mirror files, the configuration, the reports). The
// real layer calls the system; a test installs its own to make a write fail
// as a full disk, a failing medium or a vanished file would.
// The calls behave as the system's: -1 with errno set on failure.
#include <sys/types.h>

#include <string>

namespace qz {

class FileLayer {
 public:
  virtual ~FileLayer() = default;
  virtual int open(const std::string& path, int flags, mode_t mode);
  virtual ssize_t write(int fd, const void* data, size_t size);
  virtual ssize_t pwrite(int fd, const void* data, size_t size, off_t offset);
  virtual int fdatasync(int fd);
  virtual int ftruncate(int fd, off_t length);
  virtual int rename(const std::string& from, const std::string& to);
  virtual int unlink(const std::string& path);
};

// The layer in use: the real one unless a test has put another in its place.
FileLayer& fileLayer();

// Puts a layer in place for its own lifetime, then gives the previous one back.
class UseFileLayer {
 public:
  explicit UseFileLayer(FileLayer& layer);
  ~UseFileLayer();
  UseFileLayer(const UseFileLayer&) = delete;
  UseFileLayer& operator=(const UseFileLayer&) = delete;

 private:
  FileLayer* previous_;
};

}  // namespace qz
