#pragma once
// One key line of a settings file (QZCONFIG.TXT, QZCHECK.TXT): the key before
// the first "=", the value after it. Both readers take lines apart here, so a
// key or value is cleaned the same way whichever file it is in.
#include <optional>
#include <string>
#include <string_view>

namespace qz {

struct SettingLine {
  std::string key;
  std::string value;
};

// nullopt when the line has no "=". Control characters (a CR left by an
// editor, a tab) are dropped from key and value and the blanks after each are
// trimmed, so "QZ_SPEED\r =35 " gives the key QZ_SPEED and the value 35.
// Blanks before a value stay (a text value may start with them); a reader
// whose values never do trims them itself.
std::optional<SettingLine> splitSettingLine(std::string_view line);

}  // namespace qz
