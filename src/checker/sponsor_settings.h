#pragma once
// The sponsor's lines of the exit screen, kept in QZCHECK.TXT so the operator
// can change them when the sponsor's way of taking entries changes. The file
// uses the key-line form of QZCONFIG.TXT (KEY = value); it is separate because
// the logger rewrites QZCONFIG.TXT in full at the end of every run.
#include <array>
#include <string>
#include <string_view>

namespace qz::check {

inline constexpr const char* kSponsorFile = "QZCHECK.TXT";

// The entry's categories for the Cabrillo header, in the words Cabrillo 3.0
// uses. A value QZCHECK.TXT gives outside the accepted ones keeps the default.
struct EntryCategories {
  std::string power = "HIGH";            // QZ_POWER: HIGH, LOW or QRP
  std::string time = "24-HOURS";         // QZ_TIME: 24-HOURS or 12-HOURS (24 or 12)
  std::string assisted = "NON-ASSISTED";  // QZ_ASSISTED: NON-ASSISTED or ASSISTED
  std::string station = "FIXED";         // QZ_STATION: FIXED, EXPEDITION, PORTABLE, ...
  std::string transmitter = "ONE";       // QZ_TRANSMITTER (multi-operator): ONE or TWO
};

struct SponsorSettings {
  // After "     Email entries:  ".
  std::string email = "none - see below";
  // Four lines from column 22 (QZ_POST1 ... QZ_POST4).
  std::array<std::string, 4> post = {
      "Entries are taken as a Cabrillo file (.CBR)",
      "through the upload page of the website of",
      "the contest committee.",
      "",
  };
  EntryCategories categories;
};

// Reads QZ_EMAIL and QZ_POST1 to QZ_POST4 and the category keys from the
// bytes of QZCHECK.TXT; keys missing from the file keep their defaults. The
// sponsor's lines are cut to the width the exit screen has for them; category
// values are taken without regard to case.
SponsorSettings parseSponsorSettings(std::string_view bytes);
SponsorSettings readSponsorSettings(const std::string& path = kSponsorFile);

}  // namespace qz::check
