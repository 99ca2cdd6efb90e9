/*
 * Reduces callsigns to keys for looking them up: a bucket from 1 to 678, numeric codes of the
 * first or last two characters, and a prefix that PrefixLookup can match against a country table.
 * Results come back through reference parameters, and the pair codes and PrefixOf leave them
 * untouched when the call is too short, so the caller must set them beforehand. The bucket and
 * pair codes treat small letters as capitals, while PrefixOf expects capitals already.
 */
#include "toolkit/callsign.h"

#include <algorithm>
#include <cstdint>

namespace qz {
namespace {

bool isLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// ASCII only: bytes above 127 are neither letters nor digits and stay as they are.
std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string trimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Repeated removal of a whole substring, not a set of characters.
void stripTrailing(std::string& s, std::string_view t) {
  while (!t.empty() && s.size() >= t.size() && s.ends_with(t)) s.erase(s.size() - t.size());
}

char upperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

void stripLeading(std::string& s, std::string_view t) {
  while (!t.empty() && s.starts_with(t)) s.erase(0, t.size());
}

void stripPortable(std::string& s) {
  if (s.find('/') == std::string::npos) return;  // every ending stripped holds one
  // One pass in this order, each ending removed as often as it repeats: W1AW/P/QRP loses /QRP,
  // then /P. The slash is part of the ending, so /MM is not mistaken for /M.
  for (std::string_view t : {"/QRP", "/P", "/M", "/A", "/MM", "/AM"}) stripTrailing(s, t);
}

int pairCharCode(char c) {
  // A to Z give 1 to 26 and 0 to 9 give 27 to 36; any other character shares 1 with A.
  if (isLetter(c)) return c - 64;
  if (isDigit(c)) return c - 21;
  return 1;
}

}  // namespace

namespace {

// The bucket of a call without a '/', as the full routine gives it, read in
// place: every stored call passes here at a load, so no copy is made.
int bucketWithoutSlash(std::string_view c) {
  int letters = 0;  // the characters that are not digits
  for (char ch : c) letters += isDigit(ch) ? 0 : 1;
  if (letters < 2) return 678;
  // y is the first non-digit when there are two or three of them, otherwise the third from the
  // end; x is the last one.
  const int wantY = letters < 4 ? 0 : letters - 3;
  char x = 0, y = 0;
  int k = 0;
  for (char ch : c) {
    if (isDigit(ch)) continue;
    if (k == wantY) y = upperChar(ch);
    if (k == letters - 1) x = upperChar(ch);
    ++k;
  }
  // K1ABC has x = C and y = A: 26 * 2 + 1 = 53. Two letters reach 676 at most, so 678 stays apart
  // for calls with fewer than two non-digits.
  int xs = isLetter(x) ? 26 * (x - 65) : 17 * 26;
  int ys = isLetter(y) ? y - 64 : 17;
  return std::clamp(xs + ys, 1, 678);
}

}  // namespace

void XHASH(const std::string& call, int& bucket, Screen* screen) {
  std::string_view trimmed(call);
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.remove_suffix(1);
  // Both paths must pick the same two letters, or W1AW and W1AW/4 would land in different buckets;
  // a change to the rule belongs in both.
  if (trimmed.find('/') == std::string_view::npos) {
    bucket = bucketWithoutSlash(trimmed);
    return;
  }
  bucket = 0;
  std::string c = upper(trimRight(call));
  bool tooShort = false;
  if (c.find('/') != std::string::npos) {
    // A lone slash is reported if there is a screen; its bucket stays 0 until the limit at the end
    // makes it 1.
    if (c.size() == 1) {
      if (screen) {
        screen->locate(25, 2);
        screen->print(" XHASH - Call too short");
      }
      tooShort = true;
    } else {
      // The area digit goes first, so that an ending in front of it, as in W1AW/P/4, is then
      // stripped too.
      if (c.size() > 2 && c[c.size() - 2] == '/' && isDigit(c.back())) c.erase(c.size() - 2);
      stripPortable(c);
    }
  }
  if (!tooShort) {
    std::string r;
    // PA/K1ABC leaves PAKABC, whose last and third from last letters give 53, the bucket of K1ABC.
    for (char ch : c)
      if (!isDigit(ch) && ch != '/') r += ch;
    if (r.size() < 2) {
      bucket = 678;
    } else {
      char x = r.back();
      char y = r.size() < 4 ? r.front() : r[r.size() - 3];
      int xs = isLetter(x) ? 26 * (x - 65) : 17 * 26;
      int ys = isLetter(y) ? y - 64 : 17;
      bucket = xs + ys;
    }
  }
  if (bucket > 678) bucket = 678;
  if (bucket < 1) bucket = 1;
}

void LeadPairCode(const std::string& call, int& code) {
  if (call.size() <= 1) return;
  // K1 gives 36 * 11 + 28 = 424. Both values lie in 1 to 36, so different pairs of letters and
  // digits never share a code.
  code = 36 * pairCharCode(upperChar(call[0])) + pairCharCode(upperChar(call[1]));
}

// Changes the caller's call as well: endings and outer slashes are removed, and the rest is raised
// to capitals if at least two characters remain.
void TailPairCode(std::string& call, int& code) {
  stripPortable(call);
  stripTrailing(call, "/");
  stripLeading(call, "/");
  if (call.size() <= 1) return;
  for (char& c : call) c = upperChar(c);
  // Read from the end, the last character weighing most: W1AW gives 36 * 23 + 1 = 829.
  code = 36 * pairCharCode(call.back()) + pairCharCode(call[call.size() - 2]);
}

void PrefixOf(const std::string& call, std::string& prefix, std::string& normalisedCall) {
  if (call.empty()) return;
  std::string c = trimRight(call);
  stripTrailing(c, "/");
  stripLeading(c, "/");
  for (std::string_view t : {"/A", "/M", "/P", "/MM", "/AM", "/QRP"}) stripTrailing(c, t);
  stripTrailing(c, "/");
  stripLeading(c, "/");
  std::string normalised = c;

  // A digit-letter national prefix before the call ("3A/..."): that pair plus "0".
  if (c.find('/') == 2 && isDigit(c[0]) && isLetter(c[1])) {
    // Needs its own exit: further down, 3A already holds a digit and would not get the 0.
    // normalisedCall keeps the slash here.
    prefix = c.substr(0, 2) + "0";
    normalisedCall = normalised;
    return;
  }

  std::string areaOverride;
  if (auto slash = c.find('/'); slash != std::string::npos) {
    std::string left = c.substr(0, slash);
    std::string right = c.substr(slash + 1);
    if (right.size() == 1 && isDigit(right[0])) {
      areaOverride = right;
      // For W1AW/4 this cuts the slash and digit, leaving W1AW; c keeps its full text, as the scan
      // below stops before the slash.
      if (normalised.size() > 2) normalised.erase(normalised.size() - 2);
    } else {
      // The shorter side supplies the prefix, PA in PA/K1ABC; at equal length the right side does.
      c = left.size() < right.size() ? left : right;
    }
  }

  std::string p;
  size_t i = 0;
  if (!c.empty() && isDigit(c[0])) {
    while (i < c.size() && isDigit(c[i])) p += c[i++];
  } else if (c.empty() || !isLetter(c[0])) {
    prefix.clear();
    normalisedCall = normalised;
    return;
  }
  while (i < c.size() && isLetter(c[i])) p += c[i++];
  if (!areaOverride.empty()) {
    // Replaces the call's own digits: W1AW/4 gives W4, not W1.
    p += areaOverride;
  } else {
    while (i < c.size() && isDigit(c[i])) p += c[i++];
  }

  bool hasDigit = false;
  for (char ch : p) hasDigit = hasDigit || isDigit(ch);
  // A prefix of letters alone gets a 0, so PA becomes PA0.
  if (!hasDigit) p += "0";
  if (p.size() > 6) p.resize(6);

  // The prefix is written over the start of the call, turning W1AW with area 4 into W4AW.
  for (size_t k = 0; k < p.size() && k < normalised.size(); ++k) normalised[k] = p[k];
  prefix = p;
  normalisedCall = normalised;
}

int prefixTableCountry(const std::string& element) {
  if (element.size() < 2) return 0;
  auto lo = static_cast<unsigned char>(element[0]);
  auto hi = static_cast<unsigned char>(element[1]);
  // The first two bytes hold the country as a signed 16-bit number, low byte first: 05 00 is 5, FF
  // FF is -1.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
}

void PrefixLookup(const std::vector<std::string>& table, const std::string& key, int& country,
                  int& matchFlag, int /*unused*/) {
  country = 0;
  if (key.empty()) return;
  // matchFlag works both ways: 9 on entry allows only the full key, and on return it is 1 for a
  // full match and 0 for a shorter one or none. The 9 is overwritten, so it must be set again
  // before each such lookup.
  bool fullOnly = matchFlag == 9;
  // Tries the longest text first: K1A, then K1, then K.
  for (size_t n = key.size(); n >= 1; --n) {
    std::string_view want(key.data(), n);
    // Element 0 is never compared, and of equal prefixes the first in the table wins.
    for (size_t e = 1; e < table.size(); ++e) {
      const std::string& el = table[e];
      // Only an element whose prefix text is exactly these n characters stops
      // the search; a longer one that merely starts with them is passed over.
      if (el.size() == n + 2 && std::string_view(el).substr(2) == want) {
        country = prefixTableCountry(el);
        matchFlag = n == key.size() ? 1 : 0;
        return;
      }
    }
    if (fullOnly) break;
  }
  matchFlag = 0;
}

}  // namespace qz
