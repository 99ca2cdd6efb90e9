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
};

// Reads QZ_EMAIL and QZ_POST1 to QZ_POST4 from the bytes of QZCHECK.TXT;
// keys missing from the file keep their defaults. Values are cut to the width
// the exit screen has for them.
SponsorSettings parseSponsorSettings(std::string_view bytes);
SponsorSettings readSponsorSettings(const std::string& path = kSponsorFile);

}  // namespace qz::check
