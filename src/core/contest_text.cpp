#include "core/contest_text.h"

#include "core/qso_record.h"

namespace qz {

namespace {

constexpr std::string_view kCrLf = "\r\n";

// The shape of one line: its bytes up to (not including) the LF that ends it,
// and whether there was such an LF.
std::optional<LineFault> shapeFault(std::string_view line, bool ended, int number) {
  const bool cr = !line.empty() && line.back() == '\r';
  if (cr) line.remove_suffix(1);
  if (line.find('\r') != std::string_view::npos) return LineFault{LineFault::Kind::StrayCr, number};
  if (ended && !cr) return LineFault{LineFault::Kind::LfOnly, number};
  if (line.size() != static_cast<size_t>(kRecordLength))
    return LineFault{LineFault::Kind::Length, number, static_cast<int>(line.size())};
  return std::nullopt;
}

}  // namespace

std::string LineFault::text() const {
  const std::string n = std::to_string(line);
  switch (kind) {
    case Kind::Length:
      return "line " + n + " is " + std::to_string(length) + " characters, not " +
             std::to_string(kRecordLength);
    case Kind::LfOnly:
      return "line " + n + " ends in LF, not CR LF";
    case Kind::StrayCr:
      return "line " + n + " has a CR inside it";
    case Kind::Missing:
      return "the file ends before line " + n;
  }
  return {};
}

std::optional<LineFault> recordLayoutFault(std::string_view bytes, int lastRecord) {
  for (int n = 1; n <= lastRecord; ++n) {
    const size_t offset = static_cast<size_t>(n - 1) * kRecordBytes;
    if (offset >= bytes.size()) {
      if (n == lastRecord && offset == bytes.size()) return std::nullopt;  // the next record
      return LineFault{LineFault::Kind::Missing, n};
    }
    std::string_view record = bytes.substr(offset, kRecordBytes);
    std::string_view text = record.substr(0, std::min<size_t>(record.size(), kRecordLength));
    std::string_view end = record.substr(text.size());
    const bool fits = text.size() == static_cast<size_t>(kRecordLength) &&
                      text.find_first_of(kCrLf) == std::string_view::npos &&
                      (end == kCrLf || (n == lastRecord && kCrLf.substr(0, end.size()) == end));
    if (fits) continue;
    // Name what the line really is, read up to its own LF.
    const size_t lf = bytes.find('\n', offset);
    const bool ended = lf != std::string_view::npos;
    std::string_view line = bytes.substr(offset, (ended ? lf : bytes.size()) - offset);
    if (auto fault = shapeFault(line, ended, n)) return fault;
    return LineFault{LineFault::Kind::Missing, n + 1};  // whole but unended, and more was wanted
  }
  return std::nullopt;
}

}  // namespace qz
