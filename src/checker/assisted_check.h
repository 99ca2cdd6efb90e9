#pragma once
// The entry's assisted category against what the logger noted: when DX
// cluster spots reached the logger during the contest (NAME.SPT beside the
// contest file) and QZ_ASSISTED in QZCHECK.TXT says NON-ASSISTED, the
// Cabrillo file would claim a category the entry did not keep.
#include <optional>
#include <string>

#include "checker/sponsor_settings.h"

namespace qz::check {

// The warning to give before the Cabrillo file is written; nothing when the
// category agrees with the log.
std::optional<std::string> assistedWarning(const std::string& contestFile,
                                           const std::string& contest,
                                           const EntryCategories& categories);

}  // namespace qz::check
