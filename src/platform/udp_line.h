#pragma once
// Datagrams to a network server (cwdaemon on this machine or in the shack),
// offered as a line without modem control: each write is one datagram, a
// read takes one datagram that arrived.
#include <memory>
#include <string>

#include "platform/devices.h"

namespace qz {

// A socket bound to host (a name or an address) on port; null with failure
// set when the name cannot be resolved. Nothing is waited for: a server
// that is not there shows only as a line no longer connected() after a
// write (on this machine the kernel tells at once).
std::unique_ptr<SerialLine> openUdpLine(const std::string& host, int port, OpenFailure& failure);

}  // namespace qz
