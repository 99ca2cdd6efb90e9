/*
 * Reads the number at the front of a text and ignores what follows. Both readers skip blanks and
 * sign through one helper, work on the magnitude and apply the sign last. The integer is built
 * digit by digit; the fractional value is copied into a normalised string for strtod.
 */
#include "core/text_number.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace qz {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Position after leading blanks and the sign; sets negative.
size_t skipSign(std::string_view text, bool& negative) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  return i;
}

}  // namespace

std::optional<long> leadingInteger(std::string_view text) {
  bool negative = false;
  size_t i = skipSign(text, negative);
  constexpr long kMax = std::numeric_limits<long>::max();
  long value = 0;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    int digit = text[i] - '0';
    // Tested before multiplying, because signed overflow is undefined. With a 32-bit long,
    // 214748364 followed by 7 still fits and followed by 8 gives nullopt.
    if (value > (kMax - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}

std::optional<double> leadingNumber(std::string_view text) {
  bool negative = false;
  size_t i = skipSign(text, negative);
  // The leading 0 turns .5 into 0.5 and a text without digits into 0.
  std::string number = "0";
  for (; i < text.size() && isDigit(text[i]); ++i) number += text[i];
  if (i < text.size() && text[i] == '.') {
    number += '.';
    for (++i; i < text.size() && isDigit(text[i]); ++i) number += text[i];
  }
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
    size_t digitsFrom = j;
    for (; j < text.size() && isDigit(text[j]) && j - digitsFrom < 6; ++j) exponent += text[j];
    // An E without digits is dropped: 2E reads as 2, while 1D3 becomes 01e3, or 1000.
    if (j > digitsFrom) number += exponent;
  }
  double value = std::strtod(number.c_str(), nullptr);
  if (!std::isfinite(value)) return std::nullopt;
  return negative ? -value : value;
}

}  // namespace qz
