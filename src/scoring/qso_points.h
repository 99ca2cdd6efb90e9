#pragma once
// Points of a QSO and the parts of a country entry they are decided on.
#include <string>
#include <string_view>

namespace qz {

// The operator's own station, set by the station form through the same
// country lookup as worked stations.
struct OwnStation {
  std::string call;
  std::string iota;        // five characters, or empty
  std::string countryKey;  // text after the first colon of the own country entry
};

// A country entry "name:continent:identifier" taken apart.
struct WorkedStation {
  std::string countryName;  // before the first colon, trailing blanks removed
  std::string continent;    // the two characters after the first colon
  std::string countryKey;   // everything after the first colon, trailing blanks removed
};

// Stations signing IG or IH count as Africa whatever the country entry says.
WorkedStation WorkedStationOf(std::string_view countryEntry, std::string_view call);

// A reference that is empty or only blanks: no island given.
bool NoReference(std::string_view iota);

// 2 for the own country or the own island, 15 for an island, 5 otherwise.
int QsoPoints(const std::string& workedCountryKey, const std::string& iota, const OwnStation& own);

}  // namespace qz
