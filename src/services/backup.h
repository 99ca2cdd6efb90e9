#pragma once
// Backups of the contest file: DUMP to the folder standing for drive A: (a
// USB stick's mount point), FASTDUMP to the contest's own folder. NAME.DMP is
// the newest copy, NAME.OLD the one before it. A copy is complete or absent:
// it is written under a temporary name, synced, and only then renamed into
// place, so a stick pulled out or a crash mid-copy never leaves a torn .DMP.
#include <functional>
#include <string>

#include "core/contest_file.h"
#include "platform/host.h"

namespace qz {

// Copies the file at source line for line to directory/contest.DMP, calling
// progress(n) after line n; the previous .DMP becomes contest.OLD once the
// new copy is whole. False with the reason when the copy could not be made:
// the previous .DMP and .OLD then stay as they were.
bool BackupContestFile(const std::string& source, const std::string& directory,
                       const std::string& contest, const std::function<void(int)>& progress,
                       std::string& error);

struct BackupColours {
  int fg = 15, bg = 0;  // the message line
};

enum class BackupKind { Dump, FastDump };

// DUMP or FASTDUMP with the logging screen's messages and line count on row
// 25. The contest file is closed for the copy and always reopened for
// appending afterwards. True when the copy was made.
bool RunBackup(Host& host, BackupKind kind, ContestFile& file, const std::string& contest,
               const std::string& driveA, const BackupColours& colours, bool soundOn);

}  // namespace qz
