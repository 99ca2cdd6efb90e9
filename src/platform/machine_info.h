#pragma once
// Facts about the machine the host reports: free memory and the Caps Lock light.

namespace qz {

// Memory available to programs in bytes (MemAvailable), -1 when unknown.
long long availableMemory();
// Caps Lock on a Linux virtual terminal; false anywhere else, where it cannot be read.
bool consoleCapsLock(int fd);

}  // namespace qz
