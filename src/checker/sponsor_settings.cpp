#include "checker/sponsor_settings.h"

#include <algorithm>

#include "checker/check_log.h"
#include "checker/report_text.h"
#include "core/setting_line.h"

namespace qz::check {

namespace {

// Only printable characters reach the screen.
std::string printable(std::string_view text, size_t width) {
  std::string out;
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 32 && static_cast<unsigned char>(c) < 127) out += c;
  return trimRight(out.substr(0, width));
}

}  // namespace

SponsorSettings parseSponsorSettings(std::string_view bytes) {
  SponsorSettings s;
  for (const std::string& line : splitLines(bytes)) {
    std::optional<SettingLine> setting = splitSettingLine(line);
    if (!setting) continue;
    const std::string& key = setting->key;
    // The file's form is "KEY = value": the blanks after "=" are not the value's.
    const std::string value = setting->value.substr(
        std::min(setting->value.size(), setting->value.find_first_not_of(' ')));
    if (key == "QZ_EMAIL") s.email = printable(value, 80 - 21);
    for (size_t i = 0; i < s.post.size(); ++i)
      if (key == "QZ_POST" + std::to_string(i + 1)) s.post[i] = printable(value, 80 - 21);
  }
  return s;
}

SponsorSettings readSponsorSettings(const std::string& path) {
  auto bytes = readFileBytes(path);
  return bytes ? parseSponsorSettings(*bytes) : SponsorSettings{};
}

}  // namespace qz::check
