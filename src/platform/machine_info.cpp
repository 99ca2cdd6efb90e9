/*
 * Asks the kernel for available memory and the Caps Lock state, each from a preferred source with
 * a fallback, keeping nothing between calls.
 */
#include "platform/machine_info.h"

#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace qz {

long long availableMemory() {
  std::ifstream in("/proc/meminfo");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("MemAvailable:", 0) != 0) continue;
    // The label is 13 characters long; "MemAvailable: 2048 kB" leaves 2048, returned as 2097152
    // bytes.
    std::istringstream fields(line.substr(13));
    long long kb = -1;
    if (fields >> kb && kb >= 0) return kb * 1024;
  }
  long pages = sysconf(_SC_AVPHYS_PAGES), size = sysconf(_SC_PAGESIZE);
  // Widened before multiplying, so a 32-bit long cannot overflow.
  if (pages > 0 && size > 0) return static_cast<long long>(pages) * size;
  return -1;
}

bool consoleCapsLock(int fd) {
  char flags = 0;
  if (ioctl(fd, KDGKBLED, &flags) == 0) return (flags & K_CAPSLOCK) != 0;
  // The lights can be set apart from the lock flags, so they are only second choice.
  char leds = 0;
  if (ioctl(fd, KDGETLED, &leds) == 0) return (leds & LED_CAP) != 0;
  return false;
}

}  // namespace qz
