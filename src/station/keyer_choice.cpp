#include "station/keyer_choice.h"

#include "station/cwdaemon_keyer.h"
#include "station/dtr_keyer.h"
#include "station/hamlib_keyer.h"
#include "station/winkeyer.h"

namespace qz {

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
      const bool server = radio && radio->family == RigFamily::Network;
      return std::make_unique<HamlibKeyer>(host, server ? radio->serverHost : "",
                                           server ? radio->serverPort : 0);
    }
    case KeyerKind::WinKeyer:
      return std::make_unique<WinKeyer>(host, PortDevice(config, config.cwPort));
  }
  return nullptr;
}

}  // namespace qz
