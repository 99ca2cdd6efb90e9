#pragma once
// Serial lines through termios: raw mode, reads that never wait, DTR and RTS.
#include <termios.h>

#include <memory>
#include <string>

#include "platform/devices.h"

namespace qz {

// Opens a serial device (for example /dev/ttyS0 or /dev/ttyUSB0) with the line
// settings. NotAvailable when the device does not exist or is no serial
// device; Other for anything else (no permission, a setting it refuses).
std::unique_ptr<SerialLine> openSerialPort(const std::string& device, const LineSettings& settings,
                                           OpenFailure& failure);

// Turns termios t into the raw line the settings ask for; false for a
// setting the line cannot have (an unknown speed, parity or size).
bool lineTermios(const LineSettings& settings, termios& t);

}  // namespace qz
