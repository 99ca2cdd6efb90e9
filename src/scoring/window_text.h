#pragma once
// Small pieces of text the windows share: counts that vanish at 0, band
// labels, the frame of a top-right window and fields of a stored record.
#include <string>
#include <string_view>

#include "platform/screen.h"
#include "scoring/window_colours.h"

namespace qz {

// A count right-aligned in width columns, or width blanks when it is 0.
std::string countText(long value, int width);

// " 10" to " 80" for bands 1 to 5; "   " for anything else.
std::string bandLabel(int band);

// The band labels of rows top+4 to top+8 at column left+1: the metres in
// emphasis and "m" in the normal colour, as the top-right windows show them.
void drawBandLabels(Screen& screen, int top, int left, const WindowColours& colours);

// The frame shared by the multiplier, IOTA status and station windows.
inline constexpr int kSideTop = 1, kSideLeft = 46, kSideHeight = 10, kSideWidth = 35;
void drawSideBox(Screen& screen, const std::string& title, const WindowColours& colours);
// A full-screen frame for the island lists.
void drawFullBox(Screen& screen, const std::string& title, const WindowColours& colours);

// "HH:MM" from a record's HHMMSS time field.
std::string timeOfRecord(std::string_view record);
// A four-digit field with one leading "0" shown as a blank ("0012" -> " 012").
std::string leadingZeroBlank(std::string_view field);

}  // namespace qz
