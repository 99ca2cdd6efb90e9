#pragma once
// The decimal value of a text as the stored files need it read: leading blanks
// are skipped, an optional sign and the digits that follow count, anything
// after them is ignored, and no digits give 0.
#include <optional>
#include <string_view>

namespace qz {

// Integer value of the leading digits; nullopt when it does not fit a long.
std::optional<long> leadingInteger(std::string_view text);

// As leadingInteger, with an optional fraction and exponent ("1.5", "2E3");
// nullopt when the value is not finite.
std::optional<double> leadingNumber(std::string_view text);

}  // namespace qz
