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

// A line of fixed width filled by column (columns counted from 1), built at
// the end of a report's text rather than as a string of its own: the long
// reports write one for every QSO.
class ColumnLine {
 public:
  ColumnLine(std::string& out, size_t width) : out_(out), start_(out.size()) { out.append(width, ' '); }
  // Writes the parts one after the other from the column on; text past the
  // end widens the line. No part may lie in the report's own text.
  template <typename... Parts>
  ColumnLine& put(size_t column, const Parts&... parts) {
    if (column == 0) return *this;
    size_t at = start_ + column - 1;
    ((at = write(at, std::string_view(parts))), ...);
    return *this;
  }
  // Writes text with its first character blanked when it is "0", as
  // blankLeadingZero gives it.
  ColumnLine& putBlankingZero(size_t column, std::string_view field) {
    put(column, field);
    if (column > 0 && !field.empty() && field[0] == '0') out_[start_ + column - 1] = ' ';
    return *this;
  }
  // Writes text so that its last character is in the given column.
  ColumnLine& putEndingAt(size_t column, std::string_view text) {
    if (text.size() > column) return put(1, text);
    return put(column + 1 - text.size(), text);
  }

 private:
  [[gnu::always_inline]] size_t write(size_t at, std::string_view text) {
    if (out_.size() < at + text.size()) out_.resize(at + text.size(), ' ');
    std::char_traits<char>::copy(out_.data() + at, text.data(), text.size());
    return at + text.size();
  }

  std::string& out_;
  size_t start_;
};

// Report text written at the end of out through a plain pointer, into room
// made beforehand: for the blocks a report writes once per QSO, where a
// string append per piece costs more than the piece. The room grows when a
// block is longer than asked for; the end of the TextTail cuts out back to
// what was written. Nothing else may write to out while a TextTail is on it.
class TextTail {
 public:
  TextTail(std::string& out, size_t room) : out_(out) { makeRoom(out.size(), room); }
  TextTail(const TextTail&) = delete;
  TextTail& operator=(const TextTail&) = delete;
  ~TextTail() { out_.resize(size()); }

  // The length of out with what is written so far.
  size_t size() const { return static_cast<size_t>(at_ - out_.data()); }
  [[gnu::always_inline]] void add(std::string_view text) {
    if (text.size() > static_cast<size_t>(end_ - at_)) makeRoom(size(), text.size() + 256);
    std::char_traits<char>::copy(at_, text.data(), text.size());
    at_ += text.size();
  }
  [[gnu::always_inline]] void add(char c) {
    if (at_ == end_) makeRoom(size(), 256);
    *at_++ = c;
  }
  // What was written from start on, cut or blank-padded to exactly width characters.
  void padFrom(size_t start, size_t width) {
    const size_t now = size();
    if (now > start + width) {
      at_ = out_.data() + start + width;
      return;
    }
    for (size_t i = now; i < start + width; ++i) add(' ');
  }
  // Takes back the blanks at the end of what was written from start on.
  void cutTrailingBlanks(size_t start) {
    while (size() > start && at_[-1] == ' ') --at_;
  }

 private:
  void makeRoom(size_t used, size_t more) {
    out_.resize(used + more);
    at_ = out_.data() + used;
    end_ = out_.data() + out_.size();
  }

  std::string& out_;
  char* at_ = nullptr;
  char* end_ = nullptr;
};

}  // namespace qz::check
