#pragma once
// The summary sheet NAME.SUM: a one-page form with the claimed score and the
// per-band table, to be completed and signed by the operator.
#include <optional>
#include <string>

#include "checker/check_log.h"

namespace qz::check {

// The claimed score by the mode category; nullopt for a category other than
// "SSB", "CW" or "MIX", for which no score is computed.
std::optional<long long> claimedScore(const CheckStation& station, const CheckTotals& totals);

std::string summarySheetText(const CheckStation& station, const CheckTotals& totals);

}  // namespace qz::check
