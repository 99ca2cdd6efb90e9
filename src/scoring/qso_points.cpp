/*
 * Takes a country entry apart and decides a QSO's points from such a country key and an island
 * reference. QsoPoints tests in a fixed order, so a QSO with the own country scores 2 even when it
 * carries an island reference.
 */
#include "scoring/qso_points.h"

namespace qz {
namespace {

std::string trimRight(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

}  // namespace

WorkedStation WorkedStationOf(std::string_view countryEntry, std::string_view call) {
  WorkedStation w;
  auto colon = countryEntry.find(':');
  if (colon == std::string_view::npos) {
    w.countryName = trimRight(countryEntry);
  } else {
    w.countryName = trimRight(countryEntry.substr(0, colon));
    std::string_view rest = countryEntry.substr(colon + 1);
    w.continent = std::string(rest.substr(0, 2));
    w.countryKey = trimRight(rest);
  }
  if (call.starts_with("IG") || call.starts_with("IH")) w.continent = "AF";
  return w;
}

bool NoReference(std::string_view iota) {
  return iota.find_first_not_of(' ') == std::string_view::npos;
}

int QsoPoints(const std::string& workedCountryKey, const std::string& iota, const OwnStation& own) {
  // An unknown country (no key) is nobody's own country.
  if (!workedCountryKey.empty() && workedCountryKey == own.countryKey) return 2;
  // Must come before the comparison below: two blank references trim to equal strings and would
  // score 2 as the same island.
  if (NoReference(iota)) return 5;
  if (trimRight(iota) == trimRight(own.iota)) return 2;
  return 15;
}

}  // namespace qz
