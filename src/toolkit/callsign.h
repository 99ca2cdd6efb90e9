#pragma once
// Callsign routines: the hash bucket of the dupe tables, the pair codes of the
// partial-call lists, the prefix and prefix-normalised call, and the lookup in
// the country prefix table.
#include <string>
#include <vector>

#include "platform/screen.h"

namespace qz {

// Bucket 1 to 678. A lone "/" prints " XHASH - Call too short" on row 25 when a screen is given.
void XHASH(const std::string& call, int& bucket, Screen* screen = nullptr);
void LeadPairCode(const std::string& call, int& code);
void TailPairCode(std::string& call, int& code);
void PrefixOf(const std::string& call, std::string& prefix, std::string& normalisedCall);
// Each table element: 2-byte little-endian country code followed by the prefix text.
// Element 0 is unused: the table is searched from element 1.
void PrefixLookup(const std::vector<std::string>& table, const std::string& key, int& country,
                  int& matchFlag, int unused = 0);
// The signed 16-bit country code at the start of a prefix-table element (0 when too short).
int prefixTableCountry(const std::string& element);

}  // namespace qz
