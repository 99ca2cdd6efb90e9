/*
 * Reads key lines into the sponsor's exit-screen texts and the entry's categories. Parsing starts
 * from the defaults and compares each line's key with every known one, so an unknown key changes
 * nothing. Reading by path adds only the file access, and a file that cannot be read gives the
 * defaults.
 */
#include "checker/sponsor_settings.h"

#include <algorithm>
#include <initializer_list>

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
  // The cut comes before the trim, so blanks left at the cut edge go too.
  return trimRight(out.substr(0, width));
}

std::string upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// Sets field to the value when it is one of the accepted words.
void choose(std::string& field, const std::string& value,
            std::initializer_list<std::string_view> accepted) {
  // Without a match the field keeps what it had, be it the default or an earlier line's choice.
  for (std::string_view a : accepted)
    if (value == a) field = std::string(a);
}

void readCategory(EntryCategories& c, const std::string& key, std::string value) {
  value = upper(value);
  if (key == "QZ_POWER") choose(c.power, value, {"HIGH", "LOW", "QRP"});
  if (key == "QZ_TIME") {
    // The short forms are completed first, so "12" is compared as "12-HOURS".
    if (value == "24" || value == "12") value += "-HOURS";
    choose(c.time, value, {"24-HOURS", "12-HOURS"});
  }
  if (key == "QZ_ASSISTED") choose(c.assisted, value, {"NON-ASSISTED", "ASSISTED"});
  if (key == "QZ_STATION")
    choose(c.station, value,
           {"FIXED", "EXPEDITION", "PORTABLE", "MOBILE", "DISTRIBUTED", "HQ", "SCHOOL", "EXPLORER",
            "ROVER", "ROVER-LIMITED", "ROVER-UNLIMITED"});
  if (key == "QZ_TRANSMITTER") choose(c.transmitter, value, {"ONE", "TWO"});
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
    // An all-blank value arrives here as empty text, because the search's npos is held to the
    // value's size; substr would throw on it otherwise. The text starts after 21 columns of an
    // 80-column line, leaving 59 characters.
    if (key == "QZ_EMAIL") s.email = printable(value, 80 - 21);
    readCategory(s.categories, key, value);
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
