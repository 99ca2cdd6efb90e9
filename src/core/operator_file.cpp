/*
 * Stores operator changes as text lines that start with a six-character callsign field. Writing,
 * comparing and reading all go through operatorField, so a call has the same form everywhere. What
 * readLastOperator returns can serve as the current of noteOperator, which appends only on a
 * change.
 */
#include "core/operator_file.h"

#include <fcntl.h>
#include <unistd.h>

#include "core/contest_file.h"
#include "core/durable_file.h"
#include "core/text_number.h"

namespace qz {

namespace {
constexpr size_t kWidth = 6;

bool isBlank(std::string_view line) {
  return line.find_first_not_of(' ') == std::string_view::npos;
}
}  // namespace

std::string operatorFileName(const std::string& contest) {
  // Beside a contest file found in lower case lies its operator file in lower case.
  FileByName found = findIgnoringCase(contest + ".OPR");
  return found.ambiguous() ? contest + ".OPR" : found.path;
}

std::string operatorField(std::string_view callsign) {
  std::string field(callsign.substr(0, std::min(callsign.size(), kWidth)));
  field.resize(kWidth, ' ');
  return field;
}

std::string readLastOperator(const std::string& path) {
  auto lines = readLines(path);
  if (!lines) {
    // Never through a link: a dangling one would create its target elsewhere.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    // Without O_TRUNC, a file that exists but could not be read keeps its content. A failed
    // creation is ignored, as the answer is six blanks either way.
    if (fd >= 0) ::close(fd);
    return operatorField("");
  }
  while (!lines->empty() && isBlank(lines->back())) lines->pop_back();
  return operatorField(lines->empty() ? std::string_view() : std::string_view(lines->back()));
}

bool noteOperator(const std::string& path, std::string& current, std::string_view callsign,
                  long nextQsoNumber, std::string& error) {
  std::string field = operatorField(callsign);
  // Only the first six characters count: going from DL1ABC to DL1ABC/P adds no line.
  if (field == operatorField(current)) return true;
  if (!appendDurably(path, field + std::to_string(nextQsoNumber) + "\r\n", error)) return false;
  current = field;
  return true;
}

std::vector<OperatorChange> readOperatorChanges(const std::string& path, size_t limit) {
  std::vector<OperatorChange> changes;
  auto lines = readLines(path);
  if (!lines) return changes;
  for (const std::string& line : *lines) {
    if (changes.size() >= limit) break;
    if (isBlank(line)) continue;
    // "G3ABC 127" leaves "127"; a line of six characters or fewer has no number and gives 0.
    std::string_view rest = line.size() > kWidth ? std::string_view(line).substr(kWidth) : "";
    changes.push_back({operatorField(line), leadingInteger(rest).value_or(0)});
  }
  return changes;
}

}  // namespace qz
