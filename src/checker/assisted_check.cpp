/*
 * Gives a warning only when the category is exactly NON-ASSISTED and the spots record shows spots;
 * the category is compared first, so other entries skip the record.
 */
#include "checker/assisted_check.h"

#include "core/spots_record.h"

namespace qz::check {

std::optional<std::string> assistedWarning(const std::string& contestFile,
                                           const std::string& contest,
                                           const EntryCategories& categories) {
  if (categories.assisted != "NON-ASSISTED") return std::nullopt;
  if (!SpotsWereTaken(SpotsRecordPath(contestFile, contest))) return std::nullopt;
  return "cluster spots were taken, yet QZ_ASSISTED in QZCHECK.TXT says NON-ASSISTED";
}

}  // namespace qz::check
