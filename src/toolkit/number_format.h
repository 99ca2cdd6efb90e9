#pragma once
// The two ways numbers reach the screen and the reports: the plain print form
// with a sign position and a trailing blank, and the fixed-width print pictures.
#include <string>
#include <string_view>

namespace qz {

// " 12 " for 12, "-12 " for -12: the sign position is blank when not negative.
std::string basicNumber(long value);

// Right-aligns value in a picture such as "####", "###.#" or " ###.#": each '#'
// is a digit position (the minus sign takes one), '.' places the decimal point,
// anything before the first '#' or '.' is printed as it stands. Decimals are
// rounded half away from zero. A number too wide for its picture is printed in
// full rather than cut, so no digit is ever lost.
std::string picture(double value, std::string_view pic);

}  // namespace qz
