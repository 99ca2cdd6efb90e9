#pragma once
// The entry of two or more stations: each station's QSOs (its own contest file
// for this station, the mirror files for the others) merged in date and time
// order, the one log every station scores and the post-contest program writes.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "scoring/rescore.h"

namespace qz {

// Station letter -> QSO number -> 54-character record.
using StationRecords = std::map<char, std::map<int, std::string>>;

struct MergedQso {
  char station = ' ';
  int number = 0;  // the station's own QSO number
  std::string record;
};

// The year, month, day and time of a record (DDMMYY HHMMSS) as one sortable text.
std::string RecordTimeKey(const std::string& record);

// Every station's QSOs in date and time order (the same moment: by station
// letter, then number), each record as the station stored it.
std::vector<MergedQso> MergeStations(const StationRecords& stations);

// The merged log scored from scratch in its order: flags and points as the
// contest rules give for the union.
void ScoreMerged(std::vector<MergedQso>& merged, const RescoreRules& rules);

// NAME-B.ALL: station B's records as this station received them, in the
// layout of a contest file (line 12 + n is its QSO n).
std::string MirrorFileName(const std::string& contest, char station);

// The QSO records of a contest file's lines (line 13 on), by number; lines
// that are not a record of this layout (a gap kept blank) are left out.
std::map<int, std::string> RecordsOfLines(const std::vector<std::string>& lines);

// Every mirror file of the contest found in the folder (empty: the current
// directory, where the name is found without regard to case), by letter.
StationRecords ReadMirrors(const std::string& contest, char except = ' ',
                           const std::string& folder = "");

// The entry of the post-contest program: the QSOs of the contest file at
// contestPath (this station's, under its QZ_NODE letter when the
// configuration beside it has one) merged with every mirror beside it, in
// time order, dupes and multipliers decided from scratch, points as stored.
// Nothing when there is no mirror: the contest file alone is the entry.
std::optional<std::vector<std::string>> MergedEntry(const std::string& contestPath,
                                                    const std::vector<std::string>& ownQsos);

}  // namespace qz
