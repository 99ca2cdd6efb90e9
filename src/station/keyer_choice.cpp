/*
 * Maps the configured names to objects that key the transmitter: one device for Morse and one
 * function for the voice keyer. The two are built independently, so a voice function using Hamlib
 * or cwdaemon holds its own connection object, not the Morse device.
 */
#include "station/keyer_choice.h"

#include "station/cwdaemon_keyer.h"
#include "station/dtr_keyer.h"
#include "station/hamlib_keyer.h"
#include "station/winkeyer.h"

namespace qz {

// Names must match exactly, in capitals; an empty or unknown one means DTR.
KeyerKind KeyerKindOf(const Configuration& config) {
  const std::string& k = config.devices.keyer;
  if (k == "CWDAEMON") return KeyerKind::CwDaemon;
  if (k == "HAMLIB") return KeyerKind::Hamlib;
  if (k == "WINKEYER") return KeyerKind::WinKeyer;
  return KeyerKind::Dtr;
}

std::unique_ptr<KeyerDevice> MakeKeyerDevice(Host& host, const Configuration& config,
                                             const RadioParameters* radio) {
  switch (KeyerKindOf(config)) {
    case KeyerKind::Dtr:
      return nullptr;
    case KeyerKind::CwDaemon:
      return std::make_unique<CwDaemonKeyer>(host, config.devices.cwDaemon);
    case KeyerKind::Hamlib: {
      // Without a network radio the Hamlib device is still made, with an empty host, and does not
      // fall back to DTR.
      const bool server = radio && radio->family == RigFamily::Network;
      return std::make_unique<HamlibKeyer>(host, server ? radio->serverHost : "",
                                           server ? radio->serverPort : 0);
    }
    case KeyerKind::WinKeyer:
      return std::make_unique<WinKeyer>(host, PortDevice(config, config.cwPort));
  }
  return nullptr;
}

std::function<bool(bool on)> MakeVoicePtt(Host& host, const Configuration& config,
                                          const RadioParameters* radio) {
  const std::string& way = config.devices.voicePtt;
  if (way == "HAMLIB") {
    if (!radio || radio->family != RigFamily::Network) return [](bool) { return false; };
    // Shared ownership, because a std::function must be copyable; its copies use the same object.
    auto server = std::make_shared<HamlibKeyer>(host, radio->serverHost, radio->serverPort);
    return [server](bool on) { return server->ptt(on); };
  }
  if (way == "CWDAEMON") {
    auto daemon = std::make_shared<CwDaemonKeyer>(host, config.devices.cwDaemon);
    return [daemon](bool on) { return daemon->ptt(on); };
  }
  if (way == "RTS") {
    // The CW port opened for its RTS line alone, DTR held off, and kept open.
    struct RtsLine {
      std::unique_ptr<SerialLine> line;
    };
    auto rts = std::make_shared<RtsLine>();
    const std::string device = PortDevice(config, config.cwPort);
    // host is held by reference and must outlive the function; device is a copy, so a later change
    // of port is not seen.
    return [&host, rts, device](bool on) {
      if (device.empty()) return false;
      // Opened at the first call; after a failure line stays null and the next call tries again.
      if (!rts->line) {
        OpenFailure failure = OpenFailure::None;
        rts->line = host.openSerial(device, kKeyLineSettings, failure);
        if (!rts->line) return false;
        // Opening raises DTR, which would key CW on this port.
        rts->line->setDtr(false);
      }
      rts->line->setRts(on);
      return true;
    };
  }
  // Any other setting counts as success, with nothing switched.
  return [](bool) { return true; };  // the radio's VOX keys it
}

}  // namespace qz
