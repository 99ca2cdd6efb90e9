/*
 * Splits a settings line at its first equals sign and passes both halves through one filter;
 * further equals signs stay in the value.
 */
#include "core/setting_line.h"

namespace qz {

namespace {

std::string cleaned(std::string_view text) {
  std::string out;
  for (char c : text) {
    // As a signed char, bytes from 128 up would be negative and dropped as controls.
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 32 && u != 127) out += c;
  }
  const size_t last = out.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : out.substr(0, last + 1);
}

}  // namespace

std::optional<SettingLine> splitSettingLine(std::string_view line) {
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return SettingLine{cleaned(line.substr(0, eq)), cleaned(line.substr(eq + 1))};
}

}  // namespace qz
