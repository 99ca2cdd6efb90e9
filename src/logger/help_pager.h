#pragma once
// The help pager: QZHELP.TXT in a window at the right of the screen, 22 lines
// a page, paged with PgDn/Down and PgUp/Up until Esc, Space, Enter or Alt-X.
#include <string>
#include <vector>

#include "platform/host.h"
#include "scoring/window_colours.h"

namespace qz {

inline constexpr int kHelpPageLines = 22;

struct HelpPagerState {
  bool fileMissing = false;  // once found missing, for the rest of the run
};

// Pages the help file at path, then gives back what the window and its
// prompt on row 25 covered.
void HelpPager(Host& host, HelpPagerState& state, const std::string& path,
               const WindowColours& colours, int messageFg, int messageBg);

// The lines of a help file as the pager shows them: each cut to its first 31
// characters, control characters shown as blanks; nothing when it cannot be read.
bool ReadHelpLines(const std::string& path, std::vector<std::string>& lines);

}  // namespace qz
