#pragma once
// The contest file NAME.ALL: a text file of 54-character lines with CR LF that
// is at the same time a file of 56-byte records. Line 1 is the header, lines 2
// to 12 the station lines, line 12 + n is QSO n. Every write here is on disk
// (fdatasync) before it returns; a failed write returns false with the reason.
#include <sys/types.h>

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/qso_record.h"

namespace qz {

struct ContestText;

struct ContestHeader {
  long type = kContestType;
  long timeStamp = 0;  // day-of-year x 86400 + seconds since midnight at the last rewrite
  long accA = 0;       // operating-time accumulator A, seconds
  long accB = 0;       // operating-time accumulator B, seconds
  long qsoCount = 0;   // QSOs in the file at the last rewrite
  std::string creator = "V1.00";  // five characters, the letter V and four more
};

// Line 1 as stored (54 characters, without CR LF).
std::string formatHeader(const ContestHeader& header);
// Reads the numeric fields and the creator mark (last five characters); any
// text, even a foreign one, gives a header: recognising the type is the caller's.
ContestHeader parseHeader(std::string_view line);
// A contest file of this logger: the value of the first four characters of line 1 is 16.
bool isContestFile(std::string_view firstLine);
// The message shown for a file that is not one.
inline constexpr std::string_view kNotContestFile = "This is not an QZI contest file";

// Lines 2 to 12, trailing blanks removed.
struct StationLines {
  std::string call;                    // line 2
  std::string name;                    // line 3
  std::array<std::string, 5> address;  // lines 4 - 8
  std::string modeCategory;            // line 9: "SSB", "CW" or "MIX"
  std::string ownIota;                 // line 10
  std::string reserved;                // line 11, carried over unchanged
  std::string singleMulti;             // line 12: "S" or "M"
};

// The mode category of line 9 as every reader takes it: its first 12
// characters without the blanks around them, in upper case, so a line typed
// "mix" is the mixed-mode category "MIX".
std::string ModeCategory(std::string_view line9);

std::string contestFileName(const std::string& contest);  // NAME.ALL

// A file of the current directory found by its name without regard to case:
// a FAT medium gives base.all for BASE.ALL, and a new file made beside it
// would split the log in two.
struct FileByName {
  std::string path;  // the file found, or the name as asked when none is
  bool exists = false;
  std::vector<std::string> clashing;  // the names found when more than one differ only by case
  bool ambiguous() const { return clashing.size() > 1; }
  // "BASE.ALL and base.all differ only by case"
  std::string clashMessage() const;
};
FileByName findIgnoringCase(const std::string& name);

// Reads every line of a file, CR LF or LF ends removed; nullopt when it cannot be opened.
std::optional<std::vector<std::string>> readLines(const std::string& path);
// Station lines from lines 2 to 12 of a file's lines (missing lines read as blank).
StationLines stationLinesOf(std::span<const std::string_view> lines);
StationLines stationLinesOf(const std::vector<std::string>& lines);

class ContestFile {
 public:
  ContestFile() = default;
  ~ContestFile();
  ContestFile(const ContestFile&) = delete;
  ContestFile& operator=(const ContestFile&) = delete;

  // A new contest: the header with zero counters and the creator mark, then
  // lines 2 to 12 as 54 blanks each.
  static bool create(const std::string& path, const std::string& creator, std::string& error);

  // Opens an existing file for appending and in-place rewrites.
  bool open(const std::string& path, std::string& error);
  void close();
  bool isOpen() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }

  // Makes the file end in a whole line before anything is appended: end-of-file
  // marks (Ctrl-Z) after the last line are cut off and a last line of 54
  // characters that lacks all or part of its CR LF is finished. False, with
  // nothing changed, for a last line that is not whole ("line 20 is 30
  // characters, not 54") or when the file cannot be read or written. known:
  // the file as the caller read it, taken in place of reading it again while
  // its end is as it was (its length unchanged and its last line past the
  // station lines, which are the only lines written since).
  bool finishLastLine(std::string& error, const ContestText* known = nullptr);
  // Appends one 54-character record with CR LF in a single write. After a
  // failed append (even across a close and open of the same file) the next
  // one first removes whatever part of the failed line reached the file.
  bool appendLine(std::string_view record, std::string& error);
  // A committed QSO: its record appended in one write, the header rewritten
  // in place, and both made durable with one fdatasync, so a commit waits for
  // the disk once. A crash between the writes leaves the line with the old
  // header, which the loaders take (they count the lines, not the header).
  // RecordFailed: the line is cut back off (or comes off before the next
  // append), so a retry writes it once. HeaderFailed: the record is on disk
  // but the header could not be rewritten (writeHeader tries it again).
  enum class QsoWrite { Done, RecordFailed, HeaderFailed };
  QsoWrite appendQso(std::string_view record, const ContestHeader& header, std::string& error);
  // Rewrites record n (1 = header) in place with a positioned write; the text
  // is cut or blank-padded to 54 characters. A record may be written at the
  // end of the file but never past it (that would leave a hole), and only
  // over a place that holds a record (placesFit).
  // sync false leaves the fdatasync to the caller.
  bool writeRecord(int recordNumber, std::string_view text, std::string& error, bool sync = true);
  // Rewrites the records of an edit (one, or the many a re-scoring changes)
  // inside the file, all or none. The file never changes length; nothing is
  // written unless every place written over holds a record. The new records
  // go to the edit journal (core/edit_journal.h) and are made durable there
  // before the first of them goes over the file; the file is then synced once
  // and the journal removed. A write that fails puts the old records back
  // (should that fail too, it is done before anything else is written to the
  // file), so after a failure the file holds what it held before.
  bool writeRecords(const std::vector<std::pair<int, std::string>>& records, std::string& error);
  // Whether records 1 to lastRecord of the file read as 54 characters and
  // CR LF, so that a record written at (n - 1) x 56 lands on line n; false
  // with the first line that does not ("line 3 is 20 characters, not 54").
  bool recordsFit(int lastRecord, std::string& error) const;
  // Whether records first to last are in their places: the line before the
  // first ends where it begins, and each of them reads as 54 characters and
  // CR LF (the last may be the next record at the end, or lack its CR LF).
  // Every in-place writer asks this before it writes; a misfit is named by
  // recordsFit. With old, the bytes found there.
  bool placesFit(int first, int last, std::string& error, std::string* old = nullptr) const;
  bool writeHeader(const ContestHeader& header, std::string& error) {
    return writeRecord(1, formatHeader(header), error);
  }
  // Records 2 to 12 in one write; nothing is written unless records 1 to 12 all fit.
  bool writeStationLines(const StationLines& station, std::string& error);

 private:
  // Whole 56-byte records from firstRecord on, in one positioned write, over
  // places checked to hold records (placesFit).
  bool writeBlock(int firstRecord, std::string_view lines, std::string& error, bool sync);

  // placesFit in a file of the length given.
  bool placesFitIn(off_t size, int first, int last, std::string& error, std::string* old) const;

  // The open file's length, found with lseek (which also leaves the offset
  // at the end), or why there is none.
  bool fileLength(off_t& length, std::string& error) const;

  int fd_ = -1;
  bool regular_ = true;  // a regular file, not a device: it has lines to keep
  std::string path_;
  // The length before an append that failed, while the line may still be
  // partly there: the next append starts by cutting the file back to it.
  long long unfinishedAt_ = -1;
  // Old records of a batch whose writes failed and could not be put back at
  // once, by offset; and the journal that goes once they are back.
  std::vector<std::pair<off_t, std::string>> putBack_;
  std::string putBackJournal_;
  // Puts right what a failed write left: part of a line appended, records of
  // a batch. Every write starts with it.
  bool mendFailedWrites(std::string& error);
  bool cutUnfinished(std::string& error);
};

}  // namespace qz
