#pragma once
// A byte stream to a network server (a radio server on this machine or in
// the shack), offered as a line without modem control so the rig code reads
// it as it reads a serial line.
#include <memory>
#include <string>

#include "platform/devices.h"

namespace qz {

// Connects to host (a name or an address) on port, waiting at most
// timeoutMs for the connection; null with failure set when nothing answers.
// With timeoutMs 0 nothing is waited for: a connection still being made
// comes back as a line that is not ready() yet.
std::unique_ptr<SerialLine> openTcpLine(const std::string& host, int port, OpenFailure& failure,
                                        int timeoutMs = 300);

}  // namespace qz
