#pragma once
// The reference data read once per run while the station form is shown: the
// island names of IOTA.REF and the countries and prefixes of DXCC.CTY, with
// the country lookup of a callsign.
#include <functional>
#include <string>
#include <vector>

#include "platform/host.h"
#include "toolkit/prefix_index.h"

namespace qz {

// A country found for a callsign. number 0: nothing matched (the texts are empty).
struct CountryInfo {
  int number = 0;
  std::string name;        // trailing blanks removed
  std::string continent;   // two letters; AF for calls beginning IG or IH
  std::string identifier;  // trailing blanks removed
  std::string key;         // everything after the first ":", trailing blanks removed
};

struct ReferenceData {
  static constexpr int kContinents = 7;       // AF, AN, AS, EU, NA, OC, SA
  static constexpr int kIslandNumbers = 999;  // island numbers 1 to 999 on every continent
  static constexpr int kIslandNameWidth = 30;
  static constexpr int kMaxCountries = 1000;
  static constexpr int kMaxPrefixes = 60000;
  static constexpr int kCountryNameWidth = 25;
  static constexpr int kIdentifierWidth = 5;

  ReferenceData();

  // Island names, kIslandNameWidth characters each, "" where IOTA.REF gave none.
  std::vector<std::string> islandNames;
  // Country entries "name(25):CC:ident(5)", numbered from 1 in file order (element 0 unused).
  std::vector<std::string> countries;
  // Prefix table: 2-byte little-endian country number then the prefix text (element 0 unused).
  // Exact callsigns (written @CALL in DXCC.CTY) are in it as whole calls, without the mark.
  std::vector<std::string> prefixes;
  // Per element of prefixes: 1 when it is an exact callsign.
  std::vector<char> exactCall;
  // Hashed indexes built by the DXCC.CTY loader: over the whole table, and
  // over the prefixes alone for the longest-prefix step.
  PrefixIndex prefixIndex;
  PrefixIndex prefixOnlyIndex;
  int iotaLines = 0;  // lines read from IOTA.REF

  int countryCount() const { return static_cast<int>(countries.size()) - 1; }
  int prefixCount() const { return static_cast<int>(prefixes.size()) - 1; }

  // Continent number 1 to 7 and island number 1 to 999; "" outside or when unnamed.
  const std::string& islandName(int continent, int number) const;
  // The name for a five-character reference such as "EU005"; "" when none.
  std::string islandNameOf(const std::string& reference) const;
  // Whether IOTA.REF has a line for the reference (a line without a name too).
  bool islandListed(const std::string& reference) const { return !islandNameOf(reference).empty(); }

  // The parts of country entry n (1 to countryCount()); number 0 when out of range.
  CountryInfo country(int n) const;
  // The logging screen's two-step lookup: the whole call against every entry
  // at full length, then the prefix-normalised call, at full length against
  // every entry (KH6AB/P is the exception KH6AB) and then by longest prefix,
  // where exact callsigns take no part (KH6ABC is not claimed by KH6AB).
  // KG4 is Guantanamo Bay with a two-letter suffix only (KG4ABC is the USA).
  CountryInfo lookupCall(const std::string& call) const;
  // The station form's lookup of the own call as typed: an exact callsign
  // (also with a portable designator stripped), else the longest prefix.
  CountryInfo lookupOwnCall(const std::string& call) const;

 private:
  CountryInfo lookup(const std::string& call, bool prefixOfNormalised) const;
};

// Continent number 1 to 7 of AF, AN, AS, EU, NA, OC, SA; 0 for anything else.
int continentNumber(const std::string& code);

// Colours of the loading messages: the value colour and emphasis on the window colour.
struct ReferenceColours {
  int normalFg = 7;
  int valueFg = 14;
  int emphasisFg = 15;
  int bg = 1;
};

// Each loader returns false when its file cannot be opened; the missing-file
// message is then on the screen and the program must end. Malformed lines never
// stop a load: IOTA.REF skips them, DXCC.CTY reports "Error in CTY file at line".
bool LoadIotaRef(Host& host, const std::string& path, const ReferenceColours& colours,
                 ReferenceData& data);
bool LoadDxccCty(Host& host, const std::string& path, const ReferenceColours& colours,
                 const std::function<void()>& errorBeep, ReferenceData& data);
// IOTA.REF then DXCC.CTY, each found through dataFilePath.
bool LoadReferenceData(Host& host, const ReferenceColours& colours,
                       const std::function<void()>& errorBeep, ReferenceData& data);

// The two lines shown when a reference file is missing, on a cleared screen.
void ShowReferenceMissing(Host& host);

}  // namespace qz
