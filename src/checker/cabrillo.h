#pragma once
// The Cabrillo 3.0 entry NAME.CBR, the form the sponsor takes entries in,
// written beside the fixed-column entry file.
#include <optional>
#include <string>
#include <vector>

#include "checker/check_log.h"

namespace qz::check {

// Written in place of a reference a QSO or the station does not have, so that
// every QSO line keeps the same fields for programs that split on blanks.
inline constexpr const char* kNoReference = "-";

struct CabrilloInput {
  const CheckLog& log;
  std::optional<long long> claimedScore;  // the summary sheet's claimed score
  std::vector<std::string> operators;     // calls of the operator file (multi-operator)
  std::string createdBy;
};

std::string cabrilloText(const CabrilloInput& input);

}  // namespace qz::check
