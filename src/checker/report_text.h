#pragma once
// Small text helpers shared by the post-contest reports: number formats,
// the BASIC-style numeric value of a field, fixed-column line building.
#include <string>
#include <string_view>

namespace qz::check {

inline constexpr const char* kCrLf = "\r\n";

// A number as the programs print one without a picture: a sign position
// (blank when positive) and one trailing blank, so 250 reads " 250 ".
std::string usualNumber(long long value);
// Right-aligned in a field of the given width ("####" is width 4); a number
// wider than its field is printed in full rather than cut.
std::string picture(long long value, int width);
// The numeric value of a text the way the stored fields are read: leading
// blanks skipped, an optional sign, digits up to the first other character
// (blanks between digits ignored); no digits gives 0.
long long valueOf(std::string_view text);

std::string trimRight(std::string_view text);
// A text cut or blank-padded to exactly width characters.
std::string padRight(std::string_view text, size_t width);
std::string padLeft(std::string_view text, size_t width);
// A four-character number field with its first character blanked when it is "0"
// (0123 -> " 123", 0007 -> " 007").
std::string blankLeadingZero(std::string_view field);

// A line of fixed width filled by column (columns counted from 1).
class ColumnLine {
 public:
  explicit ColumnLine(size_t width) : text_(width, ' ') {}
  // Writes text from the column on; text past the end widens the line.
  ColumnLine& put(size_t column, std::string_view text);
  // Writes text so that its last character is in the given column.
  ColumnLine& putEndingAt(size_t column, std::string_view text);
  const std::string& str() const { return text_; }

 private:
  std::string text_;
};

}  // namespace qz::check
