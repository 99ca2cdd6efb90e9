#include "station/key_line.h"

namespace qz {

KeyLine::~KeyLine() { close(); }

bool KeyLine::ready(const std::string& device) {
  if (line_ && device == device_) return true;
  close();
  if (device.empty()) return false;
  OpenFailure failure = OpenFailure::None;
  std::unique_ptr<SerialLine> line = host_.openSerial(device, kKeyLineSettings, failure);
  if (!line) return false;
  // Opening a serial device raises DTR and RTS: both go down at once.
  line->setRts(false);
  line->setDtr(false);
  if (!line->modemControl()) return false;  // nothing there can key a transmitter
  line_ = std::move(line);
  device_ = device;
  return true;
}

void KeyLine::key(bool down) {
  if (!line_) return;
  line_->setDtr(down);
  keyed_ = down;
}

void KeyLine::close() {
  if (!line_) return;
  line_->setDtr(false);
  keyed_ = false;
  line_.reset();  // the close drops DTR too (the line is opened with HUPCL)
  device_.clear();
}

}  // namespace qz
