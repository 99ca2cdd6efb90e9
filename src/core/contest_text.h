#pragma once
// Reading the bytes of a contest file the one way both programs read them.
// Every line must be 54 characters and CR LF, because the file is also a file
// of 56-byte records that are rewritten in place: a line of another shape
// would put every later record in the wrong place, over other lines. Two
// edges are mended by the logger before its first append rather than refused,
// since nothing is lost by mending them: end-of-file marks (Ctrl-Z) after the
// last line, and a last line that is whole but for all or part of its CR LF.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qz {

// The first line that does not have the shape of a record.
struct LineFault {
  enum class Kind {
    Length,   // not 54 characters
    LfOnly,   // ends in LF without the CR
    StrayCr,  // holds a CR that ends no line
    Missing,  // the file ends before this line
  };
  Kind kind = Kind::Length;
  int line = 0;    // 1 = the header
  int length = 0;  // characters found, for Length
  // "line 3 is 20 characters, not 54" and the like.
  std::string text() const;
};

// A contest file's bytes as both programs read them. The lines are views into
// the bytes read, so the file is split without a copy: the bytes must outlive them.
struct ContestText {
  std::vector<std::string_view> lines;  // without their line ends and the end mark
  bool notContestFile = false;     // empty, or line 1 is not of type 16
  // The first misfit: among the header and station lines any shape, among the
  // QSO lines a line end. A QSO line of another length is left to each
  // program's loader, which names it by the QSO's position.
  std::optional<LineFault> fault;
  bool endMark = false;          // one or more Ctrl-Z after the last line
  std::string missingEnd;        // "\r\n" or "\n" that would finish the last line
  size_t lengthWithoutMark = 0;  // the bytes before the end mark
  size_t length = 0;             // all the bytes read

  // Taken by both programs (the logger mending the edges first).
  bool accepted() const { return !notContestFile && !fault; }
  // Nothing to mend: the file ends in a whole line.
  bool endsWhole() const { return !endMark && missingEnd.empty(); }
};

ContestText readContestText(std::string_view bytes);

// The message both programs show for a file they do not take, "" for one they
// do: "This is not an QZI contest file", or "NAME.ALL: line 3 is ...".
std::string contestTextMessage(const ContestText& text, const std::string& fileName);

// Reads a whole file; false with the system's reason ("Is a directory",
// "Permission denied", "No such file or directory"), errno left as it was set.
bool readFileWhole(const std::string& path, std::string& bytes, std::string& error);
// The messages for a file that exists but cannot be read, or written:
// "Cannot read NAME.ALL - Is a directory", "Cannot write NAME.ALL - Read-only file system".
std::string cannotReadMessage(const std::string& fileName, const std::string& reason);
std::string cannotWriteMessage(const std::string& fileName, const std::string& reason);

// The first of records 1 to lastRecord whose bytes do not read as 54
// characters and CR LF, for a writer that puts 56 bytes at (n - 1) x 56.
// The last record may be missing (it is then written at the end) or lack all
// or part of its CR LF (the write completes it).
std::optional<LineFault> recordLayoutFault(std::string_view bytes, int lastRecord);

}  // namespace qz
