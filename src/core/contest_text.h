#pragma once
// The shape of a contest file's lines. Every line must be 54 characters and
// CR LF, because the file is also a file of 56-byte records that are
// rewritten in place: a line of another shape would put every later record in
// the wrong place, over other lines.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qz {

// The first line that does not have the shape of a record.
struct LineFault {
  enum class Kind {
    Length,  // not 54 characters
    LfOnly,  // ends in LF without the CR
    StrayCr, // holds a CR that ends no line
    Missing, // the file ends before this line
  };
  Kind kind = Kind::Length;
  int line = 0;    // 1 = the header
  int length = 0;  // characters found, for Length
  // "line 3 is 20 characters, not 54" and the like.
  std::string text() const;
};

// The first of records 1 to lastRecord whose bytes do not read as 54
// characters and CR LF, for a writer that puts 56 bytes at (n - 1) x 56.
// The last record may be missing (it is then written at the end) or lack all
// or part of its CR LF (the write completes it).
std::optional<LineFault> recordLayoutFault(std::string_view bytes, int lastRecord);

}  // namespace qz
