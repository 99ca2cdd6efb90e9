#pragma once
// The note the logger keeps beside the contest file (contest name + ".SPT")
// once DX cluster spots have reached it during the contest: an entry that
// took spots is an assisted one, and the post-contest program warns when the
// entry's category says otherwise. One line per run that took spots.
#include <string>

namespace qz {

inline constexpr const char* kSpotsRecordExtension = ".SPT";

// The note's path beside the contest file (its .ALL replaced by .SPT, under
// the case the file has on the disk).
std::string SpotsRecordPath(const std::string& contestFilePath, const std::string& contest);

// Appends the line (CR LF added) durably; false with the reason on failure.
bool RecordSpotsTaken(const std::string& path, const std::string& line, std::string& error);

// True when the note exists and holds a line.
bool SpotsWereTaken(const std::string& path);

}  // namespace qz
