#pragma once
// The entry file NAME.LOG sent to the contest sponsor: one 110-character
// fixed-column line per QSO in file order, and its operator table.
#include <string>
#include <string_view>
#include <vector>

#include "checker/check_log.h"

namespace qz::check {

inline constexpr size_t kEntryLineWidth = 110;
inline constexpr size_t kOperatorEntries = 100;

// One operator and the QSO number at which the next operator takes over.
struct OperatorEntry {
  std::string call;  // 6 characters
  long nextChange = 9999;
};

// Builds the operator table from the operator file's bytes (NAME.OPR).
std::vector<OperatorEntry> operatorTable(std::string_view oprBytes);
// The distinct operator calls of the operator file, in order of appearance.
std::vector<std::string> operatorCalls(std::string_view oprBytes);

// The entry file's bytes. The operator table is used for multi-operator
// entries only (pass an empty table when there is no operator file).
std::string entryFileText(const CheckLog& log, const std::vector<OperatorEntry>& operators);

}  // namespace qz::check
