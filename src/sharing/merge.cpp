/*
 * Builds one log from the QSOs of several stations and scores it as a whole. MergedEntry is the
 * full path: it works out the folder, contest name and own station letter, reads the other
 * stations' mirror files, adds the caller's own QSOs, then sorts, rescores and returns the bare
 * records. ReadMirrors and RecordsOfLines turn files into records keyed by station and QSO number,
 * the form MergeStations sorts.
 */
#include "sharing/merge.h"

#include <algorithm>

#include "core/configuration.h"
#include "core/contest_file.h"
#include "core/qso_record.h"

namespace qz {

// Reorders the date so that plain text comparison follows time: 281023 with 120000 becomes
// "231028120000". A record that is too short gets an empty key and sorts before all others.
std::string RecordTimeKey(const std::string& r) {
  if (r.size() < static_cast<size_t>(kRecordLength)) return {};
  const std::string date(fieldOf(r, rec::Date)), time(fieldOf(r, rec::Time));
  return date.substr(4, 2) + date.substr(2, 2) + date.substr(0, 2) + time;
}

std::vector<MergedQso> MergeStations(const StationRecords& stations) {
  struct Keyed {
    std::string key;
    MergedQso q;
  };
  // The key is built once per record and carried along, rather than rebuilt in each comparison of
  // the sort.
  std::vector<Keyed> all;
  for (const auto& [station, records] : stations)
    for (const auto& [number, record] : records)
      all.push_back({RecordTimeKey(record), {station, number, record}});
  std::stable_sort(all.begin(), all.end(), [](const Keyed& a, const Keyed& b) {
    // Station and number settle equal times, so the order does not depend on how the input was
    // arranged: at the same second, A's QSO 12 comes before B's QSO 3.
    if (a.key != b.key) return a.key < b.key;
    if (a.q.station != b.q.station) return a.q.station < b.q.station;
    return a.q.number < b.q.number;
  });
  std::vector<MergedQso> out;
  out.reserve(all.size());
  for (Keyed& k : all) out.push_back(std::move(k.q));
  return out;
}

// Results go back by index, so this relies on ScoreFromScratch returning as many records as it was
// given, in the same order.
void ScoreMerged(std::vector<MergedQso>& merged, const RescoreRules& rules) {
  std::vector<std::string> records;
  records.reserve(merged.size());
  for (const MergedQso& q : merged) records.push_back(q.record);
  records = ScoreFromScratch(std::move(records), rules);
  for (size_t i = 0; i < merged.size(); ++i) merged[i].record = std::move(records[i]);
}

std::string MirrorFileName(const std::string& contest, char station) {
  return contest + "-" + std::string(1, station) + ".ALL";
}

std::map<int, std::string> RecordsOfLines(const std::vector<std::string>& lines) {
  std::map<int, std::string> out;
  for (size_t i = kFirstQsoLine - 1; i < lines.size(); ++i) {
    const std::string& r = lines[i];
    if (static_cast<int>(r.size()) != kRecordLength) continue;
    if ((r[0] != '0' && r[0] != '1') || r[1] < '1' || r[1] > '5') continue;
    out[static_cast<int>(i) - (kFirstQsoLine - 2)] = r;
  }
  return out;
}

StationRecords ReadMirrors(const std::string& contest, char except, const std::string& folder) {
  StationRecords out;
  for (char c = 'A'; c <= 'Z'; ++c) {
    if (c == except) continue;
    std::string path = folder.empty() ? findIgnoringCase(MirrorFileName(contest, c)).path
                                      : folder + "/" + MirrorFileName(contest, c);
    auto lines = readLines(path);
    if (!lines || lines->empty() || !isContestFile((*lines)[0])) continue;
    std::map<int, std::string> records = RecordsOfLines(*lines);
    // A station without usable records gets no entry, which lets MergedEntry take an empty map as
    // no mirrors.
    if (!records.empty()) out[c] = std::move(records);
  }
  return out;
}

std::optional<std::vector<std::string>> MergedEntry(const std::string& contestPath,
                                                    const std::vector<std::string>& ownQsos) {
  // "/log/TEST.ALL" splits into the folder "/log" and the contest "TEST".
  const size_t slash = contestPath.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : contestPath.substr(0, slash);
  std::string contest = slash == std::string::npos ? contestPath : contestPath.substr(slash + 1);
  if (contest.size() > 4 && (contest.substr(contest.size() - 4) == ".ALL" ||
                             contest.substr(contest.size() - 4) == ".all"))
    contest.resize(contest.size() - 4);
  char own = ' ';
  if (auto lines = readLines((folder.empty() ? "" : folder + "/") + kConfigurationFile))
    own = parseConfiguration(*lines, false).node;
  // The own letter is left out because those QSOs come from ownQsos; a mirror of them would enter
  // them twice. With no letter configured, own is a blank and no mirror is skipped.
  StationRecords stations = ReadMirrors(contest, own, folder);
  if (stations.empty()) return std::nullopt;
  // A file without its letter sorts first among QSOs of the same second.
  if (own == ' ') own = '@';
  std::map<int, std::string>& mine = stations[own];
  for (size_t i = 0; i < ownQsos.size(); ++i) mine[static_cast<int>(i) + 1] = ownQsos[i];
  std::vector<MergedQso> merged = MergeStations(stations);
  ScoreMerged(merged, RescoreRules{});
  std::vector<std::string> out;
  out.reserve(merged.size());
  for (MergedQso& q : merged) out.push_back(std::move(q.record));
  return out;
}

}  // namespace qz
