#pragma once
// XXBOX: a framed window with a double-line border and a centred title.
#include <string>

#include "platform/screen.h"

namespace qz {

void XXBOX(Screen& screen, const std::string& title, int top, int left, int height, int width,
           int titleFg, int titleBg, int spare, int frameBg, int frameFg);

}  // namespace qz
