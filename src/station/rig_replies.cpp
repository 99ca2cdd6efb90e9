/*
 * Translates between a radio's raw bytes and the logger's hertz, bands and modes, steered by the
 * positions, lengths, formats and factor in RadioParameters. Replies go through DecodeFrequency or
 * DecodeMode, whose results BandOfFrequency and ModeOfCode can then classify; in the other
 * direction TuneBytes and ModeBytes build the command for the radio's family. The functions keep
 * no state and do no port input or output. A reply that does not fit its format yields nullopt,
 * and a command that cannot be built is an empty string.
 */
#include "station/rig_replies.h"

#include <climits>
#include <cmath>

namespace qz {

namespace {

unsigned char byteAt(std::string_view s, size_t i) { return static_cast<unsigned char>(s[i]); }

// Hertz of a radio value, within the 32-bit count the display and tuning use.
std::optional<long> hertzOf(const RadioParameters& p, double value) {
  double hz = std::round(value * p.factor);
  // The negated test lets NaN fail along with negative values; infinity falls to the upper limit.
  if (!(hz >= 0) || hz > INT_MAX) return std::nullopt;
  return static_cast<long>(hz);
}

// The digits of value padded on the left with "0" to width (the last width
// digits of a longer value).
std::string padded(long value, size_t width) {
  std::string digits = std::to_string(value < 0 ? 0 : value);
  // With width 8, 1402500 becomes 01402500.
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits.substr(digits.size() - width);
}

char packed(char high, char low) { return static_cast<char>((high - '0') << 4 | (low - '0')); }

// Digit pairs of the padded value as packed bytes, least significant pair first.
std::string packedLowFirst(const std::string& digits) {
  std::string bytes;
  // Takes two digits per step from the end, so the text needs an even length: 01402500 gives the
  // bytes 00 25 40 01.
  for (size_t j = digits.size() / 2; j >= 1; --j)
    bytes += packed(digits[2 * j - 2], digits[2 * j - 1]);
  return bytes;
}

}  // namespace

std::optional<long> DecodeFrequency(const RadioParameters& p, std::string_view reply) {
  // File positions count from 1, pos from 0. A freqPos of 0 wraps this unsigned value, which is
  // why the next line tests freqPos before pos is used.
  const size_t pos = static_cast<size_t>(p.freqPos) - 1, len = static_cast<size_t>(p.freqLen);
  if (p.freqPos < 1 || p.freqLen < 1 || reply.size() < pos + len) return std::nullopt;
  std::string_view field = reply.substr(pos, len);
  switch (p.freqFormat) {
    case 'A': {
      // Decimal digits, blank-padded on the left at most: anything else is no frequency.
      size_t i = field.find_first_not_of(' ');
      if (i == std::string_view::npos) return std::nullopt;
      // Summed in a double so that a long run of digits cannot overflow an integer; hertzOf
      // refuses what is too large.
      double value = 0;
      for (; i < field.size(); ++i) {
        if (field[i] < '0' || field[i] > '9') return std::nullopt;
        value = value * 10 + (field[i] - '0');
      }
      return hertzOf(p, value);
    }
    case 'D': {
      // Exactly line 6 + line 7 bytes, the byte before the field being 3.
      if (reply.size() != pos + 1 + len || pos < 1 || byteAt(reply, pos - 1) != 3)
        return std::nullopt;
      double value = 0;
      for (size_t k = 0; k < len; ++k) {
        // Two digits per byte, read from the last byte back when freqReversed is set: 00 50 02 14
        // 00 then gives 14025000 before the factor.
        unsigned char b = byteAt(field, p.freqReversed ? len - 1 - k : k);
        if ((b >> 4) > 9 || (b & 15) > 9) return std::nullopt;  // not packed decimal
        value = value * 100 + (b >> 4) * 10 + (b & 15);
      }
      return hertzOf(p, value);
    }
    case 'B': {
      double value = 0;
      for (size_t k = 0; k < len; ++k) value = value * 256 + byteAt(field, k);
      return hertzOf(p, value);
    }
  }
  return std::nullopt;
}

std::optional<int> DecodeMode(const RadioParameters& p, std::string_view reply) {
  const size_t pos = static_cast<size_t>(p.modePos) - 1;
  if (p.modePos < 1 || reply.size() <= pos) return std::nullopt;
  switch (p.modeFormat) {
    case 'A': {
      char c = reply[pos];
      if (c < '0' || c > '9') return std::nullopt;
      return c - '0';
    }
    case 'D':
      // The mode byte must stand behind the marker byte 4 and be followed by one or two more
      // bytes; any other shape gives no mode.
      if (pos < 1 || (reply.size() != pos + 2 && reply.size() != pos + 3) ||
          byteAt(reply, pos - 1) != 4)
        return std::nullopt;
      return byteAt(reply, pos);
    case 'B':
      return byteAt(reply, pos) & p.modeMask;
  }
  return std::nullopt;
}

RigBand BandOfFrequency(long hertz) {
  // Whole steps of 100 kHz, cut downwards: 14025000 gives 140 and B20, while 14400000 gives 144
  // and no band. The last test has no upper limit, so everything from 28 MHz up counts as B10.
  const long k = hertz / 100000;
  if (k > 17 && k < 20) return {6, "B160"};
  if (k > 34 && k < 40) return {5, "B80"};
  if (k > 69 && k < 73) return {4, "B40"};
  if (k > 139 && k < 144) return {3, "B20"};
  if (k > 209 && k < 215) return {2, "B15"};
  if (k > 279) return {1, "B10"};
  return {};
}

std::string FrequencyText(long hertz) {
  std::string t = std::to_string(hertz < 0 ? 0 : hertz);
  t.pop_back();  // tens of hertz are the last digit shown
  if (t.size() < 2) t.insert(0, 2 - t.size(), '0');
  t.insert(t.size() - 2, ".");
  // The length includes the point just inserted: 14025.00 has eight characters and becomes
  // 14.025.00, while 999.99 has six and gets no second point.
  if (t.size() > 6) t.insert(t.size() - 6, ".");
  return t;
}

std::optional<RigMode> ModeOfCode(const RadioParameters& p, int code) {
  // The tests run on without an else, so a later match replaces an earlier one; reordering them
  // changes the answer for a file that gives two modes the same code.
  std::optional<RigMode> mode;
  if (code == p.ssb1 || code == p.ssb2) mode = RigMode{'1', "SSB"};
  if (code == p.cw1 || code == p.cw2) mode = RigMode{'0', "CW"};
  if (code == p.fm) mode = RigMode{'2', "FM"};
  if (code == p.rtty) mode = RigMode{'3', "RTTY"};
  return mode;
}

long RadioValue(const RadioParameters& p, long hertz) {
  double v = std::round(static_cast<double>(hertz) / p.factor);
  // Also catches NaN, as from 0 divided by a factor of 0.
  if (!(v >= 0)) return 0;
  return v > 1e15 ? static_cast<long>(1e15) : static_cast<long>(v);
}

std::string TuneBytes(const RadioParameters& p, long hertz, char vfoLetter) {
  const long value = RadioValue(p, hertz);
  switch (p.family) {
    case RigFamily::K:
      return std::string("F") + vfoLetter + padded(value, 11) + ";";
    case RigFamily::Y:
      // With a factor of 10, 14025000 Hz is the value 1402500, sent as 00 25 40 01 and the closing
      // byte 10.
      return packedLowFirst(padded(value, 8)) + '\x0a';
    case RigFamily::I: {
      std::string frame = "\xfe\xfe";
      frame += static_cast<char>(p.address);
      frame += "\xe0\x05";
      // freqLen counts bytes and each byte packs two digits, hence the doubled width.
      return frame + packedLowFirst(padded(value, 2 * static_cast<size_t>(p.freqLen))) + '\xfd';
    }
    case RigFamily::Network:
      // Plain hertz go out here; the factor plays no part.
      return "F " + std::to_string(hertz) + "\n";
    case RigFamily::None:
      break;
  }
  return {};
}

std::string ModeBytes(const RadioParameters& p, int code) {
  const char c = static_cast<char>(code & 255);
  switch (p.family) {
    case RigFamily::K:
      return "MD" + std::to_string(code) + ";";
    case RigFamily::Y:
      // The explicit length is needed because a bare literal would end at its first zero byte.
      return std::string("\0\0\0", 3) + c + '\x0c';
    case RigFamily::I: {
      std::string frame = "\xfe\xfe";
      frame += static_cast<char>(p.address);
      frame += "\xe0\x06";
      return frame + c + '\xfd';
    }
    case RigFamily::Network: {
      std::string name = NetworkModeName(code);
      // A code without a name gives no command at all rather than one with a gap in it.
      return name.empty() ? "" : "M " + name + " 0\n";
    }
    case RigFamily::None:
      break;
  }
  return {};
}

namespace {
struct NamedMode {
  std::string_view name;
  int code;
};
// Several names share a code, and the search by code returns the first entry, so LSB, USB, FM and
// AM must stand before their variants: code 4 comes back as FM, not FMN.
constexpr NamedMode kNetworkModes[] = {{"LSB", 1},    {"USB", 2},    {"CW", 3},  {"FM", 4},
                                       {"AM", 5},     {"RTTY", 6},   {"CWR", 7}, {"RTTYR", 9},
                                       {"PKTLSB", 1}, {"PKTUSB", 2}, {"FMN", 4}, {"WFM", 4},
                                       {"PKTFM", 4},  {"AMS", 5},    {"SAM", 5}};
}  // namespace

int NetworkModeCode(std::string_view name) {
  for (const NamedMode& m : kNetworkModes)
    if (m.name == name) return m.code;
  return 0;
}

std::string NetworkModeName(int code) {
  for (const NamedMode& m : kNetworkModes)
    if (m.code == code) return std::string(m.name);
  return {};
}

}  // namespace qz
