#include "spots/spot_line.h"

#include <cctype>
#include <vector>

namespace qz {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Printable ASCII only: a node's line may carry anything.
std::string printable(std::string_view text) {
  std::string out;
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    out += u >= 32 && u < 127 ? c : ' ';
  }
  return out;
}

std::string_view trim(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

// The next blank-separated word of rest, taken off it.
std::string_view nextWord(std::string_view& rest) {
  rest = trim(rest);
  size_t end = rest.find(' ');
  std::string_view word = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  return word;
}

// kHz with up to three decimals ("14025", "14025.0", "14025.00", "1825.5").
std::optional<long> hertzOfKhz(std::string_view text) {
  long whole = 0;
  size_t i = 0;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    whole = whole * 10 + (text[i] - '0');
    if (whole > 10'000'000) return std::nullopt;  // beyond any amateur band
  }
  if (i == 0) return std::nullopt;
  long fraction = 0;
  int decimals = 0;
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && isDigit(text[i]); ++i) {
      if (decimals == 3) return std::nullopt;
      fraction = fraction * 10 + (text[i] - '0');
      ++decimals;
    }
  }
  if (i != text.size()) return std::nullopt;
  for (; decimals < 3; ++decimals) fraction *= 10;
  const long hertz = whole * 1000 + fraction;
  if (hertz <= 0) return std::nullopt;
  return hertz;
}

// A callsign as the logger can take one: 3 to 12 letters, digits and
// strokes, with at least one letter and one digit.
bool callsignLike(std::string_view call) {
  if (call.size() < 3 || call.size() > 12) return false;
  bool letter = false, digit = false;
  for (char c : call) {
    if (isUpper(c))
      letter = true;
    else if (isDigit(c))
      digit = true;
    else if (c != '/')
      return false;
  }
  return letter && digit && call.front() != '/' && call.back() != '/';
}

bool isTimeWord(std::string_view w) {
  if (w.size() != 5 || (w[4] != 'Z' && w[4] != 'z')) return false;
  for (int i = 0; i < 4; ++i)
    if (!isDigit(w[static_cast<size_t>(i)])) return false;
  const int hh = (w[0] - '0') * 10 + (w[1] - '0'), mm = (w[2] - '0') * 10 + (w[3] - '0');
  return hh < 24 && mm < 60;
}

// A Maidenhead grid square such as FN20 or JO22, which some nodes put after the time.
bool isGridWord(std::string_view w) {
  if (w.size() != 4 && w.size() != 6) return false;
  auto letter = [](char c) { return (c >= 'A' && c <= 'R') || (c >= 'a' && c <= 'r'); };
  return letter(w[0]) && letter(w[1]) && isDigit(w[2]) && isDigit(w[3]);
}

}  // namespace

std::optional<SpotLine> ParseSpotLine(std::string_view raw) {
  const std::string line = printable(raw);
  std::string_view rest = trim(line);
  // "DX de " in any case: some nodes write "Dx de".
  if (rest.size() < 6) return std::nullopt;
  if (upper(rest[0]) != 'D' || upper(rest[1]) != 'X' || rest[2] != ' ' || upper(rest[3]) != 'D' ||
      upper(rest[4]) != 'E' || rest[5] != ' ')
    return std::nullopt;
  rest.remove_prefix(6);
  const size_t colon = rest.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  SpotLine spot;
  spot.spotter = std::string(trim(rest.substr(0, colon)));
  if (spot.spotter.empty() || spot.spotter.find(' ') != std::string::npos) return std::nullopt;
  rest.remove_prefix(colon + 1);

  const std::optional<long> hertz = hertzOfKhz(nextWord(rest));
  if (!hertz) return std::nullopt;
  spot.hertz = *hertz;
  std::string call;
  for (char c : nextWord(rest)) call += upper(c);
  if (!callsignLike(call)) return std::nullopt;
  spot.call = call;

  // The time is the last word, or the one before a grid square.
  std::vector<std::string_view> words;
  for (std::string_view r = rest, w = nextWord(r); !w.empty(); w = nextWord(r)) words.push_back(w);
  size_t timeAt = words.size();
  if (!words.empty() && isTimeWord(words.back()))
    timeAt = words.size() - 1;
  else if (words.size() >= 2 && isGridWord(words.back()) && isTimeWord(words[words.size() - 2]))
    timeAt = words.size() - 2;
  if (timeAt < words.size()) {
    spot.time = std::string(words[timeAt].substr(0, 4));
    // The comment is what stands before the time word in the line.
    rest = rest.substr(0, static_cast<size_t>(words[timeAt].data() - rest.data()));
  }
  spot.comment = std::string(trim(rest));
  return spot;
}

}  // namespace qz
