#pragma once
// The two full-screen lists of worked island references: one continent at a
// time over all bands (F4), and every continent on one band (F5).
#include <string>

#include "platform/host.h"
#include "scoring/log_store.h"
#include "scoring/window_colours.h"

namespace qz {

inline constexpr unsigned char kNotWorked = 250;  // a small centred dot
inline constexpr unsigned char kWorkedFace = 2;

// The symbol for a worked string on one band: with "MIX" the dot, "C", "S"
// or the face (both modes); with "CW" or "SSB" the face when either mode is worked.
char workedSymbol(const std::string& worked, int band, const std::string& modeCategory);

// Draws one continent's page (1 AF to 7 SA).
void drawIotaPage(Screen& screen, const ContestLog& log, const WindowColours& colours,
                  const std::string& modeCategory, int continent);
// Draws one band's page (1 10 m to 5 80 m).
void drawBandPage(Screen& screen, const ContestLog& log, const WindowColours& colours,
                  const std::string& modeCategory, int band);

// The lists page with F4 (F5) or PgDn forwards and PgUp backwards, each
// wrapping round, until another key; that key is returned and the caller
// redraws the logging screen. The continent page persists in continentPage;
// the band list starts at the current band.
Key IotaList(Host& host, const ContestLog& log, const WindowColours& colours,
             const std::string& modeCategory, int& continentPage);
Key BandList(Host& host, const ContestLog& log, const WindowColours& colours,
             const std::string& modeCategory, int band);

}  // namespace qz
