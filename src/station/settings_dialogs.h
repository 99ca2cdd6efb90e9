#pragma once
// The one-line dialogs on row 25 that change the rig port's line settings
// (stop bits, bits per second, data bits, parity) and the colour dialog.
// Every value is kept in the configuration.
#include <functional>

#include "core/configuration.h"
#include "platform/host.h"

namespace qz {

struct DialogColours {
  int fg = 15, bg = 0;  // row 25
};

// Each line-settings dialog does nothing without a rig port. It shows the
// current value and asks until an accepted value or an empty line; true when
// a new value was stored (the rig's open string is then rebuilt and the port
// closed, so the next poll opens it with the new settings).
bool StopBitsDialog(Host& host, Configuration& config, const DialogColours& colours,
                    const std::function<void()>& errorBeep);
bool BpsDialog(Host& host, Configuration& config, const DialogColours& colours,
               const std::function<void()>& errorBeep);
bool DataBitsDialog(Host& host, Configuration& config, const DialogColours& colours,
                    const std::function<void()>& errorBeep);
bool ParityDialog(Host& host, Configuration& config, const DialogColours& colours,
                  const std::function<void()>& errorBeep);

// The colour dialog: window, log, QSO entry, titles and background colours in
// turn, each kept when the answer is empty. A new background takes effect at
// once (palette entry 0 becomes the colour). Does nothing on a monochrome
// screen; false then.
bool ColourDialog(Host& host, Configuration& config, const std::function<void()>& errorBeep);

}  // namespace qz
