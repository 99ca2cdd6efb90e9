#pragma once
// The one place where the station's way of keying is chosen (QZ_KEYER).
#include <functional>
#include <memory>

#include "core/configuration.h"
#include "platform/host.h"
#include "station/keyer_device.h"
#include "station/radio_file.h"

namespace qz {

// QZ_KEYER as a kind; DTR when it is not set.
KeyerKind KeyerKindOf(const Configuration& config);

// The device for the configured keyer; null for DTR, which the keyer times
// itself. radio is the rig's radio file (the Hamlib keyer speaks to its
// radio server), null when there is none.
std::unique_ptr<KeyerDevice> MakeKeyerDevice(Host& host, const Configuration& config,
                                             const RadioParameters* radio);

// How the voice keyer keys the transmitter (QZ_VOICEPTT): set_ptt through
// the radio server of a HAMLIB radio file, RTS of the CW port, cwdaemon's
// PTT request, or nothing (the radio's VOX). The function returns false when it cannot.
std::function<bool(bool on)> MakeVoicePtt(Host& host, const Configuration& config,
                                          const RadioParameters* radio);

}  // namespace qz
