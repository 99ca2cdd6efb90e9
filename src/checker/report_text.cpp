/*
 * Converts between numbers and text for fixed-column reports and pads or trims fields. Values that
 * a double holds exactly are formatted as integers, and larger ones go to the toolkit's picture
 * formatter. No state is kept between calls, and widths count bytes.
 */
#include "checker/report_text.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "toolkit/number_format.h"

namespace qz::check {

std::string usualNumber(long long value) { return basicNumber(static_cast<long>(value)); }

// With width 4, 42 gives two blanks and "42", while 12345 keeps all five digits. A width below 1
// counts as 1.
std::string picture(long long value, int width) {
  // Integers a double holds exactly print as "%*.0f" prints them, without
  // the trip through floating point.
  constexpr long long kExact = 1LL << 53;
  if (value > -kExact && value < kExact) {
    // Below 2^53 there are at most 16 digits and a sign, so the conversion always fits.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const size_t n = static_cast<size_t>(end - digits);
    const size_t w = static_cast<size_t>(std::max(width, 1));
    std::string out(n < w ? w - n : 0, ' ');
    out.append(digits, n);
    return out;
  }
  return qz::picture(static_cast<double>(value), std::string(static_cast<size_t>(std::max(width, 1)), '#'));
}

long long valueOf(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == ' ') continue;
    if (c < '0' || c > '9') break;
    // Once the value reaches 10^14 further digits are dropped, which keeps it below 10^15 and free
    // of overflow.
    if (value < 100'000'000'000'000LL) value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

std::string trimRight(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::string padRight(std::string_view text, size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string padLeft(std::string_view text, size_t width) {
  // Unlike padRight, a text that is too long is returned uncut.
  if (text.size() >= width) return std::string(text);
  return std::string(width - text.size(), ' ') + std::string(text);
}

std::string blankLeadingZero(std::string_view field) {
  std::string out(field);
  if (!out.empty() && out[0] == '0') out[0] = ' ';
  return out;
}

}  // namespace qz::check
