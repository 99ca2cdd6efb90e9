#include "checker/report_text.h"

#include <algorithm>
#include <cstdlib>

#include "toolkit/number_format.h"

namespace qz::check {

std::string usualNumber(long long value) { return basicNumber(static_cast<long>(value)); }

std::string picture(long long value, int width) {
  return qz::picture(static_cast<double>(value), std::string(static_cast<size_t>(std::max(width, 1)), '#'));
}

long long valueOf(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == ' ') continue;
    if (c < '0' || c > '9') break;
    if (value < 100'000'000'000'000LL) value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

std::string trimRight(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::string padRight(std::string_view text, size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string padLeft(std::string_view text, size_t width) {
  if (text.size() >= width) return std::string(text);
  return std::string(width - text.size(), ' ') + std::string(text);
}

std::string blankLeadingZero(std::string_view field) {
  std::string out(field);
  if (!out.empty() && out[0] == '0') out[0] = ' ';
  return out;
}

ColumnLine& ColumnLine::put(size_t column, std::string_view text) {
  if (column == 0) return *this;
  size_t at = column - 1;
  if (text_.size() < at + text.size()) text_.resize(at + text.size(), ' ');
  // An overwrite of the same length: a plain move of the bytes (text may lie
  // in the line itself, which move allows).
  std::char_traits<char>::move(text_.data() + at, text.data(), text.size());
  return *this;
}

ColumnLine& ColumnLine::putEndingAt(size_t column, std::string_view text) {
  if (text.size() > column) return put(1, text);
  return put(column + 1 - text.size(), text);
}

}  // namespace qz::check
