#pragma once
// The Cabrillo 3.0 entry NAME.CBR, the form the sponsor takes entries in,
// written beside the fixed-column entry file.
#include <optional>
#include <string>
#include <vector>

#include "checker/check_log.h"
#include "checker/sponsor_settings.h"

namespace qz::check {

// Written in place of a reference a QSO or the station does not have, so that
// every QSO line keeps the same fields for programs that split on blanks.
inline constexpr const char* kNoReference = "-";

struct CabrilloInput {
  const CheckLog& log;
  std::optional<long long> claimedScore;  // the summary sheet's claimed score
  std::vector<std::string> operators;     // calls of the operator file (multi-operator)
  std::string createdBy;
  std::string location;  // LOCATION: the own island's name, "DX" without an island
  EntryCategories categories;
};

// Only Cabrillo 3.0 tags; OPERATORS: lines of at most 75 characters and
// ADDRESS: texts of at most 45 (long ones go on to further lines); the QSO:
// lines in date and time order, each with the serial that was sent and no
// blank inside a callsign.
std::string cabrilloText(const CabrilloInput& input);

// The LOCATION of a station whose own reference is ownIota, from the text of
// IOTA.REF ("EU005 Great Britain" a line): the island's name, the reference
// itself when the list does not name it, "DX" when there is no reference.
std::string cabrilloLocation(std::string_view iotaRef, const std::string& ownIota);

}  // namespace qz::check
