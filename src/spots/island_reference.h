#pragma once
// The island reference a spotter wrote in a spot's comment, in any of the
// forms hunters use: EU-005, EU005, EU 005, EU-5, "IOTA EU 5", any case.
#include <functional>
#include <string>
#include <string_view>

namespace qz {

// True when a five-character reference ("EU005") is a real island group (named in IOTA.REF).
using IslandKnown = std::function<bool(const std::string& reference)>;

// The first reference of the comment that known accepts, as five characters;
// empty when there is none. A continent with a blank and a number needs three
// digits, or "IOTA" before it, so that "SA 5 dB" is no island.
std::string IslandInComment(std::string_view comment, const IslandKnown& known);

}  // namespace qz
