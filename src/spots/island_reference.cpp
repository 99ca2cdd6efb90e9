/*
 * Scans a comment from left to right for a continent code followed by a number, and returns the
 * first one accepted, normalised to two capitals and three digits. A candidate that fails a test
 * only moves the scan on, so a later reference can still be found.
 */
#include "spots/island_reference.h"

#include <array>

namespace qz {

namespace {

// Plain ASCII comparisons: no locale plays a part, and a negative char simply fails to match.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool continentAt(std::string_view t, size_t i) {
  static constexpr std::array<std::string_view, 7> kContinents{"AF", "AN", "AS", "EU",
                                                               "NA", "OC", "SA"};
  if (i + 2 > t.size()) return false;
  const char a = upper(t[i]), b = upper(t[i + 1]);
  for (std::string_view c : kContinents)
    if (c[0] == a && c[1] == b) return true;
  return false;
}

// "IOTA" as a word ending just before position end (blanks or a colon between).
bool iotaWordBefore(std::string_view t, size_t end) {
  while (end > 0 && (t[end - 1] == ' ' || t[end - 1] == ':' || t[end - 1] == '-')) --end;
  // Keeps the unsigned subtraction below from wrapping around.
  if (end < 4) return false;
  const size_t start = end - 4;
  if (start > 0 && (isLetter(t[start - 1]) || isDigit(t[start - 1]))) return false;
  return upper(t[start]) == 'I' && upper(t[start + 1]) == 'O' && upper(t[start + 2]) == 'T' &&
         upper(t[start + 3]) == 'A';
}

}  // namespace

std::string IslandInComment(std::string_view t, const IslandKnown& known) {
  for (size_t i = 0; i + 3 <= t.size(); ++i) {
    if (!continentAt(t, i)) continue;
    if (i > 0 && (isLetter(t[i - 1]) || isDigit(t[i - 1]))) continue;  // inside a word
    size_t j = i + 2;
    const char separator = j < t.size() ? t[j] : '\0';
    if (separator == '-' || separator == ' ') ++j;
    const size_t digitsAt = j;
    while (j < t.size() && isDigit(t[j]) && j - digitsAt < 4) ++j;
    const size_t digits = j - digitsAt;
    // Counting stops at four digits, enough to tell that EU0051 is too long.
    if (digits == 0 || digits > 3) continue;
    if (j < t.size() && (isLetter(t[j]) || isDigit(t[j]))) continue;  // EU005A, EU0051
    // "SA 5 dB" stops here, while "SA 005", "SA-5" and "IOTA SA 5" pass.
    if (separator == ' ' && digits != 3 && !iotaWordBefore(t, i)) continue;
    std::string reference{upper(t[i]), upper(t[i + 1])};
    // "eu-5" has one digit, so two zeros go in: "EU005".
    reference += std::string(3 - digits, '0');
    reference += t.substr(digitsAt, digits);
    if (reference.substr(2) == "000") continue;
    // An empty known accepts the first well-formed reference.
    if (!known || known(reference)) return reference;
  }
  return {};
}

}  // namespace qz
