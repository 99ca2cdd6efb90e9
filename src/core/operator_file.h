#pragma once
// The operator file NAME.OPR of a multi-operator contest: one line per change
// of operator, the callsign cut or padded to six characters directly followed
// by the QSO number from which that operator logs ("G3ABC 127"). The last line
// names the current operator.
#include <string>
#include <string_view>
#include <vector>

namespace qz {

// NAME.OPR under the case its name has in the current directory (NAME.OPR
// when there is none, or when two names differ only by case).
std::string operatorFileName(const std::string& contest);

// A callsign cut or blank-padded to the six characters the file holds.
std::string operatorField(std::string_view callsign);

// The current operator: the first six characters of the last line (padded),
// six blanks when the file is empty; a missing file is created empty. A
// trailing empty line does not hide the operator named before it.
std::string readLastOperator(const std::string& path);

// Records a change of operator: appends "callsign(6) + next QSO number" when
// the callsign differs from current, and makes it current. False with the
// reason when the line could not be written (current is then unchanged).
bool noteOperator(const std::string& path, std::string& current, std::string_view callsign,
                  long nextQsoNumber, std::string& error);

struct OperatorChange {
  std::string call;  // six characters
  long fromQso = 0;
};
// Every change in the file, in order, at most limit of them.
std::vector<OperatorChange> readOperatorChanges(const std::string& path, size_t limit = 100);

}  // namespace qz
