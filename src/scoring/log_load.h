#pragma once
// Loading the QSOs of an existing contest into the in-memory log: every
// record stored, chained, listed and counted exactly as it was stored, with
// the progress, warning and error messages of the load. A failure is returned:
// the caller closes the files and ends the program.
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/contest_text.h"
#include "platform/host.h"
#include "scoring/log_store.h"

namespace qz {

enum class LoadStatus {
  Loaded,
  BadLength,    // a QSO line not 54 characters long
  BadBand,      // a band digit other than 1 to 5
  TooManyQsos,  // more QSO lines than the QSO limit
  CannotRead,   // the file could not be opened or read
  BadLayout,    // not a contest file, or lines that are not records (line: the file's line)
};

struct LoadResult {
  LoadStatus status = LoadStatus::Loaded;
  int line = 0;                // QSO position of the failing line
  int length = 0;              // its length, for BadLength
  bool outOfSequence = false;  // a record's QSO number differed from its position
  bool ok() const { return status == LoadStatus::Loaded; }
};

struct LoadDisplay {
  // Screen position of the progress text (window row 6, column 4 of the setup window).
  int row = 11;
  int col = 22;
  // The refusal beep; none when not given.
  std::function<void()> errorBeep;
};

// Adds one record as the next QSO, counted and indexed as it is stored
// (flags and points taken as they are); its band digit must be 1 to 5.
void AddStoredQso(ContestLog& log, std::string_view record);
// The log made of these records, checked already, without a word on the screen.
void LoadRecords(ContestLog& log, const std::vector<std::string>& records);

// Loads lines 13 on of the file's lines (header and station lines included);
// the log is emptied first. The records are read where they lie.
LoadResult LoadQsos(ContestLog& log, std::span<const std::string_view> lines, Host& host,
                    const LoadDisplay& display = {});
LoadResult LoadQsos(ContestLog& log, const std::vector<std::string>& lines, Host& host,
                    const LoadDisplay& display = {});

// Reads the contest file and loads it; a file that cannot be read or is not
// taken as a contest file is refused with its message on the message line.
LoadResult LoadContestFile(ContestLog& log, const std::string& path, Host& host,
                           const LoadDisplay& display = {});
// The same for a file already read (text: its lines, path: its name in the messages).
LoadResult LoadContestText(ContestLog& log, const ContestText& text, const std::string& path,
                           Host& host, const LoadDisplay& display = {});

}  // namespace qz
