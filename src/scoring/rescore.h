#pragma once
// Re-scoring after an earlier QSO is corrected in edit mode: a new callsign,
// a new island reference or a move to the neighbouring band. The QSO moves
// between bucket chains, partial-call lists and island lists; then every dupe
// group (station, band, mode) and every island list (reference, band, mode)
// the edit touched is decided again from its members, so the flags, points,
// worked tables and totals are always those the contest rules give for the
// whole log. A QSO that stops being a dupe, or changes band or reference, has
// its points worked out again, whatever the file stored for it as a dupe.
// The caller rewrites the changed records in the contest file.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "scoring/log_store.h"
#include "scoring/qso_points.h"

namespace qz {

// What re-scoring needs besides the log: the own station and the country key
// of a callsign (empty when the country is unknown), for the points.
struct RescoreRules {
  OwnStation own;
  std::function<std::string(const std::string& call)> countryKeyOf;
};

// One edit's working state: the records as they were before it, and the dupe
// groups and island lists to decide again. Finish() does that, corrects the
// totals and returns the QSO numbers whose records changed (ascending).
class Rescore {
 public:
  Rescore(ContestLog& log, const RescoreRules& rules) : log_(log), rules_(rules) {}

  // The callsign of QSO n becomes call; the QSO then carries its reference to
  // every QSO of its new station (RescoreIota).
  void RescoreCall(int n, const std::string& call);
  // Every QSO of the station (a CallNorm form) carries reference (five
  // characters, or blanks / empty for none).
  void RescoreIota(const std::string& station, const std::string& reference);
  // QSO n moves one band down (-1, F1) or up (+1, F2); 10 m and 80 m wrap round.
  void QsyQso(int n, int direction);
  // Reports and serial: no consequence for the score.
  void SetReports(int n, const std::string& rstSent, const std::string& rstRcvd,
                  const std::string& serial);

  std::vector<int> Finish();

 private:
  void touch(int q);
  void setPoints(int q);
  void decideDupes(const std::string& station, int band, int mode);
  void decideList(int island, int band, int mode);

  ContestLog& log_;
  const RescoreRules& rules_;
  std::map<int, std::string> before_;
  std::set<std::tuple<std::string, int, int>> dupeGroups_;
  std::set<std::tuple<int, int, int>> lists_;
};

// The changes an operator makes to one QSO in edit mode.
struct QsoChange {
  std::string call;  // trailing blanks ignored
  std::string iota;  // empty or blanks for none
  std::string rstSent, rstRcvd, serial;
};

// Applies the change to QSO n with every consequence; returns the changed
// QSO numbers (empty when nothing changed).
std::vector<int> ApplyQsoChange(ContestLog& log, const RescoreRules& rules, int n,
                                const QsoChange& change);

// Moves QSO n one band down or up; returns the changed QSO numbers.
std::vector<int> MoveQsoBand(ContestLog& log, const RescoreRules& rules, int n, int direction);

// The contest rules applied to records in the order given: the first QSO of
// a station on a band and mode counts and every later one is a dupe; the
// first non-dupe QSO of a reference on a band and mode holds the multiplier;
// the points of each are decided again (kept as stored where the rules have
// no country lookup). The records come back with their dupe and multiplier
// flags and points set; nothing else changes.
std::vector<std::string> ScoreFromScratch(std::vector<std::string> records,
                                          const RescoreRules& rules);

// The band after a move: 1 to 5, 0 becoming 5 and 6 becoming 1.
int BandAfterMove(int band, int direction);

}  // namespace qz
