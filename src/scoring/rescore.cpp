#include "scoring/rescore.h"

#include <algorithm>
#include <utility>

#include "core/text_number.h"
#include "scoring/dupe_engine.h"
#include "toolkit/callsign.h"

namespace qz {

namespace {

std::string trimRight(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

std::string callOf(const std::string& record) { return trimRight(fieldOf(record, rec::Call)); }

// Any mode digit but "0" is SSB, as the load and the dupe check read it.
int modeOf(const std::string& record) { return fieldOf(record, rec::Mode) == "0" ? 1 : 2; }

// Gives 0 for a field that is not one digit from 1 to 5; RescoreIota, QsyQso and count then leave
// the lists and totals alone.
int bandOf(const std::string& record) {
  std::string_view b = fieldOf(record, rec::Band);
  return b.size() == 1 && b[0] >= '1' && b[0] <= '5' ? b[0] - '0' : 0;
}

// Flags count as the load counts them: anything but a blank is set.
bool isDupe(const std::string& record) { return fieldOf(record, rec::Dupe) != " "; }
bool isMult(const std::string& record) { return fieldOf(record, rec::Mult) != " "; }

// Text without a leading integer, or a value of more than five digits, counts as 0 points.
int pointsOf(const std::string& record) {
  long v = leadingInteger(fieldOf(record, rec::Points)).value_or(0);
  return v > 99999 || v < -99999 ? 0 : static_cast<int>(v);
}

// A reference as the record holds it: five characters, blanks for none.
std::string referenceField(std::string_view reference) {
  std::string r = NoReference(reference) ? std::string() : trimRight(reference);
  r.resize(5, ' ');
  return r.substr(0, 5);
}

// Gives exactly two characters, as 5 becomes "05"; values outside 0 to 99 are clamped.
std::string twoDigits(int v) {
  v = std::clamp(v, 0, 99);
  return {static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
}

int bucketOfCall(const std::string& call) {
  int b = 0;
  XHASH(call, b);
  return b;
}

// Takes q out of its doubly linked chain, where 0 means no neighbour. b must be the bucket q is in
// now, because at an end of the chain that bucket's head or tail is corrected. From 3, 7, 9,
// removing 3 makes 7 the head with no predecessor.
void unlink(ContestLog& log, int q, int b) {
  auto& next = log.ChainNext;
  auto& prev = log.ChainPrev;
  const auto uq = static_cast<size_t>(q);
  const int p = prev[uq], n = next[uq];
  if (p != 0)
    next[static_cast<size_t>(p)] = n;
  else
    log.BucketHead[static_cast<size_t>(b)] = n;
  if (n != 0)
    prev[static_cast<size_t>(n)] = p;
  else
    log.BucketTail[static_cast<size_t>(b)] = p;
  next[uq] = prev[uq] = 0;
}

// Into bucket b keeping the chain in ascending QSO order.
void linkSorted(ContestLog& log, int q, int b) {
  auto& next = log.ChainNext;
  auto& prev = log.ChainPrev;
  const auto ub = static_cast<size_t>(b), uq = static_cast<size_t>(q);
  int head = log.BucketHead[ub];
  if (head == 0) {
    log.BucketHead[ub] = log.BucketTail[ub] = q;
    next[uq] = prev[uq] = 0;
    return;
  }
  int tail = log.BucketTail[ub];
  if (q > tail) {
    next[static_cast<size_t>(tail)] = q;
    prev[uq] = tail;
    next[uq] = 0;
    log.BucketTail[ub] = q;
    return;
  }
  // q is below the tail and not yet in the chain, so the walk stops at the tail at the latest.
  // With 3 and 9 chained, q = 7 stops at 9 and goes between them, while q = 2 stops at 3 and
  // becomes the head.
  int x = head;
  while (x != 0 && x < q) x = next[static_cast<size_t>(x)];
  const int p = prev[static_cast<size_t>(x)];
  next[uq] = x;
  prev[uq] = p;
  prev[static_cast<size_t>(x)] = q;
  if (p != 0)
    next[static_cast<size_t>(p)] = q;
  else
    log.BucketHead[ub] = q;
}

// A call's own bucket stays noted under its station's bucket only while some
// QSO in it belongs to that station, as a fresh load would note it.
void pruneStationNote(ContestLog& log, const std::string& call) {
  const int own = bucketOfCall(call), station = StationBucket(call);
  if (own == station) return;
  for (int q = log.BucketHead[static_cast<size_t>(own)]; q != 0;
       q = log.ChainNext[static_cast<size_t>(q)])
    if (StationBucket(callOf(log.record(q))) == station) return;
  auto& other = log.OtherBuckets[static_cast<size_t>(station)];
  other.erase(std::remove(other.begin(), other.end(), own), other.end());
}

struct PairCodes {
  int lead = 0, tail = 0;
};
PairCodes pairCodesOf(const std::string& call) {
  PairCodes p;
  LeadPairCode(call, p.lead);
  std::string stripped = call;
  TailPairCode(stripped, p.tail);
  return p;
}
// Only codes from 1 to kPairCodes index a partial-call list; RescoreCall skips others on removal
// and insertion alike.
bool listedCode(int code) { return code > 0 && code <= kPairCodes; }

// Adds or takes away what one record counts in the totals, as the load counts it.
void count(ScoreTotals& t, const std::string& record, int sign) {
  const int band = bandOf(record);
  if (band == 0) return;
  BandTotals& bt = t.band[static_cast<size_t>(band)];
  // A dupe still counts as a QSO of its band but gives no points. t.qsos is not touched, since an
  // edit neither adds nor removes a QSO.
  bt.qsos += sign;
  if (isDupe(record)) {
    t.dupes += sign;
    bt.dupes += sign;
  } else {
    t.points += sign * pointsOf(record);
    bt.points += sign * pointsOf(record);
  }
  if (isMult(record)) {
    t.mults += sign;
    bt.mults += sign;
  }
}

// Every QSO of a station (a CallNorm form), ascending.
std::vector<int> stationQsos(const ContestLog& log, const std::string& station) {
  // The candidates are filtered by the CallNorm form of their call, so a QSO of another station
  // cannot enter the group.
  std::vector<int> out;
  for (int q : StationQsos(log, station, station))
    if (CallNorm(callOf(log.record(q))) == station) out.push_back(q);
  return out;
}

std::string& recordAt(ContestLog& log, int q) { return log.qsos.at(static_cast<size_t>(q)); }

}  // namespace

int BandAfterMove(int band, int direction) {
  // Only the sign of direction matters, and 0 counts as up.
  int b = band + (direction < 0 ? -1 : 1);
  if (b < 1) b = 5;
  if (b > 5) b = 1;
  return b;
}

// Must run before the first change to record q. try_emplace keeps the first copy, so a later touch
// in the same edit does not replace the original with a half-changed record.
void Rescore::touch(int q) { before_.try_emplace(q, log_.record(q)); }

// Reads call and reference from the record, so both must be stored before this runs. Without a
// country lookup the key stays empty, which QsoPoints never takes for the own country.
void Rescore::setPoints(int q) {
  std::string& r = recordAt(log_, q);
  const std::string call = callOf(r);
  const std::string key = rules_.countryKeyOf ? rules_.countryKeyOf(call) : std::string();
  setField(r, rec::Points,
           twoDigits(QsoPoints(key, std::string(fieldOf(r, rec::Iota)), rules_.own)));
}

void Rescore::SetReports(int n, const std::string& rstSent, const std::string& rstRcvd,
                         const std::string& serial) {
  touch(n);
  std::string& r = recordAt(log_, n);
  setField(r, rec::RstSent, rstSent);
  setField(r, rec::RstRcvd, rstRcvd);
  setField(r, rec::Serial, serial);
}

void Rescore::RescoreCall(int n, const std::string& call) {
  touch(n);
  std::string& r = recordAt(log_, n);
  const std::string oldCall = callOf(r), newCall = trimRight(call);
  const int band = bandOf(r), mode = modeOf(r);

  // The partial-call lists stay ascending: n goes in at its place.
  const PairCodes oldCodes = pairCodesOf(oldCall), newCodes = pairCodesOf(newCall);
  if (listedCode(oldCodes.lead)) log_.PfxQsos[static_cast<size_t>(oldCodes.lead)].remove(n);
  if (listedCode(oldCodes.tail)) log_.SfxQsos[static_cast<size_t>(oldCodes.tail)].remove(n);
  if (listedCode(newCodes.lead)) log_.PfxQsos[static_cast<size_t>(newCodes.lead)].insertSorted(n);
  if (listedCode(newCodes.tail)) log_.SfxQsos[static_cast<size_t>(newCodes.tail)].insertSorted(n);

  // n has a single next and prev slot, so it must leave the old chain before it enters the new
  // one.
  unlink(log_, n, bucketOfCall(oldCall));
  setField(r, rec::Call, newCall);
  linkSorted(log_, n, bucketOfCall(newCall));
  NoteStationBucket(log_, newCall);
  // Runs once n has left the old chain; before that, n itself would pass for a QSO that still
  // needs the note.
  pruneStationNote(log_, oldCall);

  // The old station may lose its dupe on this band; the new one may gain one.
  dupeGroups_.emplace(CallNorm(oldCall), band, mode);
  dupeGroups_.emplace(CallNorm(newCall), band, mode);
  setPoints(n);  // against the new station's country
}

void Rescore::RescoreIota(const std::string& station, const std::string& reference) {
  if (station.empty()) return;
  const std::string target = referenceField(reference);
  const IotaIdx to = IotaIndex(target);
  for (int q : stationQsos(log_, station)) {
    std::string& r = recordAt(log_, q);
    // A record that already holds the reference is skipped, points included, which is why
    // RescoreCall sets the points of n itself.
    if (fieldOf(r, rec::Iota) == target) continue;
    touch(q);
    const int band = bandOf(r), mode = modeOf(r);
    const IotaIdx from = IotaIndex(fieldOf(r, rec::Iota));
    if (from.index > 0 && band > 0) {
      // The list left behind is decided again too: if 4 held the multiplier in a list of 4 and 9,
      // taking 4 out can pass it to 9.
      log_.IotaQsos(from.index, band, mode).remove(q);
      lists_.emplace(from.index, band, mode);
    }
    setField(r, rec::Iota, target);
    if (to.index > 0 && band > 0) {
      log_.IotaQsos(to.index, band, mode).insertSorted(q);
      lists_.emplace(to.index, band, mode);
    } else {
      setField(r, rec::Mult, " ");  // no island, no multiplier
    }
    setPoints(q);
  }
}

void Rescore::QsyQso(int n, int direction) {
  touch(n);
  std::string& r = recordAt(log_, n);
  const int from = bandOf(r), mode = modeOf(r);
  if (from == 0) return;
  const int to = BandAfterMove(from, direction);
  setField(r, rec::Band, std::string(1, static_cast<char>('0' + to)));
  setPoints(n);  // a dupe may have been stored with none
  const IotaIdx idx = IotaIndex(fieldOf(r, rec::Iota));
  if (idx.index > 0) {
    log_.IotaQsos(idx.index, from, mode).remove(n);
    log_.IotaQsos(idx.index, to, mode).insertSorted(n);
    lists_.emplace(idx.index, from, mode);
    lists_.emplace(idx.index, to, mode);
  }
  const std::string station = CallNorm(callOf(r));
  dupeGroups_.emplace(station, from, mode);
  dupeGroups_.emplace(station, to, mode);
}

// The first QSO of a station on a band and mode counts; every later one is a dupe.
void Rescore::decideDupes(const std::string& station, int band, int mode) {
  if (station.empty()) return;
  bool first = true;
  for (int q : stationQsos(log_, station)) {
    std::string& r = recordAt(log_, q);
    if (bandOf(r) != band || modeOf(r) != mode) continue;
    const bool dupe = !first;
    first = false;
    if (fieldOf(r, rec::Dupe) == (dupe ? "D" : " ")) continue;
    touch(q);
    setField(r, rec::Dupe, dupe ? "D" : " ");
    // Other programs and older files store a dupe with 00 points: one that
    // counts again gets the points the rules give it.
    if (!dupe) setPoints(q);
    const IotaIdx idx = IotaIndex(fieldOf(r, rec::Iota));
    if (idx.index > 0)
      lists_.emplace(idx.index, band, mode);
    else if (dupe)
      setField(r, rec::Mult, " ");
  }
}

// The first QSO of the list that is not a dupe holds the multiplier.
void Rescore::decideList(int island, int band, int mode) {
  // Read through the const view, which makes no empty slot for a list never used.
  const PackedQsoList& list = std::as_const(log_).IotaQsos(island, band, mode);
  // With 3, 8 and 11 in the list and 3 a dupe, 8 becomes the holder and the others lose their
  // mark. It stays 0 when the list is empty or holds only dupes.
  int holder = 0;
  for (int i = 0; i < list.size() && holder == 0; ++i)
    if (!isDupe(log_.record(list.at(i)))) holder = list.at(i);
  for (int q : list.numbers()) {
    const bool mult = q == holder;
    if (isMult(log_.record(q)) == mult) continue;
    touch(q);
    setField(recordAt(log_, q), rec::Mult, mult ? "M" : " ");
  }
  char& worked = log_.IotaWorked[static_cast<size_t>(island)]
                                [static_cast<size_t>(workedPosition(band, mode) - 1)];
  const bool held = holder != 0;
  // The continent's count moves by one only when the worked mark flips, so deciding a list again
  // does not count it twice.
  if ((worked == '1') != held) {
    worked = held ? '1' : '0';
    // Islands and continents are both numbered from 1: islands 1 to kIslandsPerContinent give
    // continent 1, the next one gives 2.
    log_.ContMults((island - 1) / kIslandsPerContinent + 1, band, mode) += held ? 1 : -1;
  }
}

std::vector<int> Rescore::Finish() {
  // Dupes go first because decideDupes can still add to lists_, and decideList reads the dupe
  // flags it leaves.
  for (const auto& [station, band, mode] : dupeGroups_) decideDupes(station, band, mode);
  for (const auto& [island, band, mode] : lists_) decideList(island, band, mode);

  std::vector<int> changed;
  bool referenceChanged = false;
  for (const auto& [q, old] : before_) {
    const std::string& now = log_.record(q);
    // A record that was touched but ended up as before is neither recounted nor reported.
    if (now == old) continue;
    changed.push_back(q);
    count(log_.totals, old, -1);
    count(log_.totals, now, +1);
    if (fieldOf(now, rec::Iota) != fieldOf(old, rec::Iota)) referenceChanged = true;
  }
  if (referenceChanged) {  // the default reference is that of the last QSO that gave one
    // Cleared first because the backward search stops once it is filled; it stays empty when no
    // QSO carries a reference.
    log_.lastIota.clear();
    for (int q = log_.count(); q >= 1 && log_.lastIota.empty(); --q) {
      std::string iota(fieldOf(log_.record(q), rec::Iota));
      if (!NoReference(iota)) log_.lastIota = iota;
    }
  }
  before_.clear();
  dupeGroups_.clear();
  lists_.clear();
  return changed;
}

std::vector<int> ApplyQsoChange(ContestLog& log, const RescoreRules& rules, int n,
                                const QsoChange& change) {
  if (n < 1 || n > log.count()) return {};
  Rescore r(log, rules);
  const std::string& old = log.record(n);
  // Copied before the first change, since old may refer to the live record.
  const std::string oldCall = callOf(old), newCall = trimRight(change.call);
  const std::string oldIota = referenceField(fieldOf(old, rec::Iota));
  const std::string newIota = referenceField(change.iota);
  r.SetReports(n, change.rstSent, change.rstRcvd, change.serial);
  // A blank call keeps the old one, and a changed reference can still apply. With a new call the
  // reference is spread even if it is unchanged, because other QSOs of the new station may carry a
  // different one.
  if (newCall != oldCall && !newCall.empty()) {
    r.RescoreCall(n, newCall);
    // The edited QSO's reference goes to every QSO of its new station.
    r.RescoreIota(CallNorm(newCall), newIota);
  } else if (newIota != oldIota) {
    r.RescoreIota(CallNorm(oldCall), newIota);
  }
  return r.Finish();
}

std::vector<int> MoveQsoBand(ContestLog& log, const RescoreRules& rules, int n, int direction) {
  if (n < 1 || n > log.count()) return {};
  Rescore r(log, rules);
  r.QsyQso(n, direction);
  return r.Finish();
}

std::vector<std::string> ScoreFromScratch(std::vector<std::string> records,
                                          const RescoreRules& rules) {
  std::set<std::tuple<std::string, char, char>> worked;
  std::set<std::tuple<int, int, int>> mults;
  for (std::string& r : records) {
    if (static_cast<int>(r.size()) < kRecordLength) r.resize(kRecordLength, ' ');
    std::string call(fieldOf(r, rec::Call));
    while (!call.empty() && call.back() == ' ') call.pop_back();
    const int band = r[1] - '0', mode = r[0] == '0' ? 1 : 2;
    const bool dupe = !worked.emplace(CallNorm(call), r[0], r[1]).second;
    const std::string iota(fieldOf(r, rec::Iota));
    const int island = IotaIndex(iota).index;
    const bool mult = !dupe && island > 0 && mults.emplace(island, band, mode).second;
    setField(r, rec::Dupe, dupe ? "D" : " ");
    setField(r, rec::Mult, mult ? "M" : " ");
    if (!rules.countryKeyOf) continue;  // the points as stored: they do not hang on the order
    const int points = std::clamp(QsoPoints(rules.countryKeyOf(call), iota, rules.own), 0, 99);
    const char digits[3] = {static_cast<char>('0' + points / 10),
                            static_cast<char>('0' + points % 10), 0};
    setField(r, rec::Points, digits);
  }
  return records;
}

}  // namespace qz
