#pragma once
// The printer: a device or file path opened for appending (/dev/usb/lp0,
// /dev/lp0), or the print spooler given as "lp" or "lpr".
#include <memory>
#include <string>

#include "platform/devices.h"

namespace qz {

// Status byte of a printer that is ready: not busy and selected.
inline constexpr int kPrinterReady = 0x90;

// The status byte from a parallel port's status register: busy and ack come
// inverted from the port, so they are flipped as the BIOS did.
int biosPrinterStatus(int portStatus);

// Null when the printer cannot be opened (or the spooler not started).
std::unique_ptr<Printer> openPrinterPort(const std::string& device);

}  // namespace qz
