/*
 * Turns numbers into the text that the screen and reports show, keeping no state between calls.
 */
#include "toolkit/number_format.h"

#include <cmath>
#include <cstdio>

namespace qz {

std::string basicNumber(long value) { return (value < 0 ? "" : " ") + std::to_string(value) + " "; }

std::string picture(double value, std::string_view pic) {
  size_t start = pic.find_first_of("#.");
  std::string prefix(pic.substr(0, start == std::string_view::npos ? pic.size() : start));
  std::string_view field = start == std::string_view::npos ? std::string_view{} : pic.substr(start);

  int decimals = 0;
  size_t point = field.find('.');
  if (point != std::string_view::npos) {
    for (size_t i = point + 1; i < field.size() && field[i] == '#'; ++i) ++decimals;
  }
  int width = static_cast<int>(field.size());

  double scale = std::pow(10.0, decimals);
  // Rounding first settles halves away from zero, where printf may take the even digit: 12.25 in
  // "###.#" scales to 122.5, rounds to 123 and prints as " 12.3".
  double rounded = std::round(value * scale) / scale;
  if (rounded == 0) rounded = 0;  // no "-0.0"
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, rounded);
  return prefix + buffer;
}

}  // namespace qz
