/*
 * Checks a callsign against the log, tells whether an island reference is a new multiplier, books
 * QSOs and computes the score. DupeCheck() takes its candidates from StationQsos(), which walks
 * the log's hash chains, and keeps those whose CallNorm() equals that of the entered call.
 * LogQso() makes no dupe check of its own: the caller passes the dupe and newMult flags in the
 * entry. It marks IotaWorked, which later NewMult() calls read, and adds to the totals that
 * Score() multiplies.
 */
#include "scoring/dupe_engine.h"

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <vector>

#include "scoring/log_record.h"
#include "toolkit/callsign.h"
#include "toolkit/number_format.h"

namespace qz {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string trimRight(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

// Repeated endings all go, so "/P/P" is removed whole. An empty t would never end the loop.
void stripTrailing(std::string& s, std::string_view t) {
  while (s.size() >= t.size() && s.ends_with(t)) s.erase(s.size() - t.size());
}

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Only the field value "0" is mode 1; anything else, an empty field included, counts as mode 2.
int modeOfRecord(const std::string& r) { return fieldOf(r, rec::Mode) == "0" ? 1 : 2; }

// Gives 0 for a field that is not a single digit 1 to 6; DupeCheck() relies on that to keep such a
// record out of workedOnBand.
int bandOfRecord(const std::string& r) {
  auto b = fieldOf(r, rec::Band);
  return b.size() == 1 && b[0] >= '1' && b[0] <= '6' ? b[0] - '0' : 0;
}

// Text without leading digits gives 0. The limit stops the loop once v has six digits, so it
// cannot overflow: "0123456789" gives 123456.
int leadingValue(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  int v = 0;
  while (i < s.size() && isDigit(s[i]) && v < 100000) v = v * 10 + (s[i++] - '0');
  return v;
}

void showDupe(Screen& screen, const std::string& earlier, int earlierQso, const MessageColours& c) {
  std::string time(fieldOf(earlier, rec::Time));
  std::string date(fieldOf(earlier, rec::Date));
  // Padded so that the substr() calls below also work on short or empty fields, which then show as
  // blanks.
  time.resize(6, ' ');
  date.resize(6, ' ');
  int month = leadingValue(date.substr(2, 2));
  std::string mon = month >= 1 && month <= 12 ? kMonths[month - 1] : "   ";
  std::string serial(fieldOf(earlier, rec::Serial));
  serial.resize(4, ' ');
  std::string number = QsoNumberShown(earlier, earlierQso);
  // A four-character number below 1000 loses its first character: "0123" is shown as "123".
  if (number.size() == 4 && leadingValue(number) < 1000) number.erase(0, 1);

  screen.locate(25, 1);
  screen.color(c.text + 24, c.window);
  screen.print(" DUPE");
  screen.color(c.text + 8, c.window);
  screen.print(" at " + time.substr(0, 2) + ":" + time.substr(2, 2) + " " + date.substr(0, 2) +
               "-" + mon + " " + "  Serial Received - " + serial.substr(1, 3) + "   Sent - " +
               number);
  screen.color(c.text, c.background);
  screen.print(std::string(14, ' '));
}

}  // namespace

// The QSOs of every chain that can hold the station, in QSO-number order: the
// entered call's bucket, the station's bucket and the buckets noted under it.
std::vector<int> StationQsos(const ContestLog& log, const std::string& entered,
                             const std::string& norm) {
  int own = 0;
  XHASH(entered, own);
  int station = StationBucket(norm);
  std::vector<int> buckets{own};
  if (station != own) buckets.push_back(station);
  for (int b : log.OtherBuckets[static_cast<size_t>(station)])
    if (std::find(buckets.begin(), buckets.end(), b) == buckets.end()) buckets.push_back(b);

  std::vector<int> qsos;
  for (int b : buckets) {
    if (b < 1 || b > kBuckets) continue;
    int q = log.BucketHead[static_cast<size_t>(b)];
    int steps = 0;
    // A link outside 1 to count() ends the walk, and the step counter ends it even if the links
    // form a loop.
    while (q > 0 && q <= log.count() && steps++ <= log.count()) {
      qsos.push_back(q);
      q = log.ChainNext[static_cast<size_t>(q)];
    }
  }
  // DupeCheck() lets later matches overwrite earlier ones, so merged chains must be put back in
  // log order. A single chain is returned in the order it is linked.
  if (buckets.size() > 1) {
    std::sort(qsos.begin(), qsos.end());
    qsos.erase(std::unique(qsos.begin(), qsos.end()), qsos.end());
  }
  return qsos;
}

// Reduces a call to the part that identifies the station, so that its portable forms compare
// equal. A final slash and digit go first, then the listed endings; of the parts left between
// slashes the longest wins, the first one on a tie. "EA8/DL1ABC/P" loses "/P" and then gives
// "DL1ABC", as does "DL1ABC/5".
std::string CallNorm(const std::string& call) {
  if (call.find('/') == std::string::npos) return call;
  std::string c = call;
  if (c.size() > 2 && c[c.size() - 2] == '/' && isDigit(c.back())) c.erase(c.size() - 2);
  for (std::string_view t : {"/QRP", "/P", "/M", "/A", "/MM", "/AM", "/"}) stripTrailing(c, t);
  std::string best;
  size_t start = 0;
  while (start <= c.size()) {
    size_t slash = c.find('/', start);
    if (slash == std::string::npos) slash = c.size();
    if (slash - start > best.size()) best = c.substr(start, slash - start);
    start = slash + 1;
  }
  return best.empty() ? c : best;
}

// Index 0 means no multiplier. The number is read right after the two letters: "EU005" has code 3
// and number 5, which gives index 5 + 3 * kIslandsPerContinent and continent 4.
IotaIdx IotaIndex(std::string_view reference) {
  static constexpr std::string_view kCodes[] = {"AF", "AN", "AS", "EU", "NA", "OC", "SA"};
  IotaIdx r;
  if (NoReference(reference) || reference.size() < 3) return r;
  int code = -1;
  for (int i = 0; i < kContinents; ++i)
    if (reference.substr(0, 2) == kCodes[i]) code = i;
  int number = leadingValue(reference.substr(2, 3));
  // A foreign continent or an island number out of range joins no multiplier table.
  if (code < 0 || number < 1 || number > kIslandsPerContinent) return r;
  r.index = number + code * kIslandsPerContinent;
  r.continent = code + 1;
  return r;
}

// A dupe needs an earlier non-dupe QSO with the same station, band and mode. The search stops at
// the first one, so workedOnBand, bandCount and nonDupeQsos cover only the QSOs up to it.
DupeResult DupeCheck(const ContestLog& log, const std::string& call, int band, int mode,
                     bool silent, Screen* screen, const MessageColours& colours) {
  DupeResult r;
  std::string entered = trimRight(call);
  if (screen && !silent) screen->blank(25, 1, kCols, colours.text, colours.background);
  if (entered.size() < 3) return r;

  std::string norm = CallNorm(entered);
  for (int q : StationQsos(log, entered, norm)) {
    const std::string& rec = log.record(q);
    if (CallNorm(trimRight(fieldOf(rec, rec::Call))) == norm) {
      r.workedBefore = true;
      std::string iota(fieldOf(rec, rec::Iota));
      r.iota = NoReference(iota) ? "" : iota;
      std::string serial(fieldOf(rec, rec::Serial));
      r.lastSerial = leadingValue(serial);
      r.lastSerialText = serial.starts_with("0") ? serial.substr(1) : serial;
      if (fieldOf(rec, rec::Dupe) != "D") {
        ++r.nonDupeQsos;
        int b = bandOfRecord(rec);
        // The band asked about is not marked: a QSO there in the other mode shows only in
        // workedBefore and nonDupeQsos.
        if (b != band) {
          if (b >= 1) r.workedOnBand[static_cast<size_t>(b - 1)] = true;
        } else if (modeOfRecord(rec) == mode) {
          r.dupe = true;
          r.dupeOf = q;
          break;
        }
      }
    }
  }
  for (bool w : r.workedOnBand) r.bandCount += w ? 1 : 0;
  if (r.dupe && !silent && screen) showDupe(*screen, log.record(r.dupeOf), r.dupeOf, colours);
  return r;
}

bool NewMult(const ContestLog& log, std::string_view reference, int band, int mode) {
  IotaIdx idx = IotaIndex(reference);
  if (idx.index == 0 || band < 1 || band > kBandSlots || mode < 1 || mode > 2) return false;
  // workedPosition() counts from 1, the stored marks from 0.
  return log.IotaWorked[static_cast<size_t>(idx.index)]
                       [static_cast<size_t>(workedPosition(band, mode) - 1)] != '1';
}

LoggedQso LogQso(ContestLog& log, const QsoEntry& entry, const OwnStation& own, Screen* screen) {
  // Both limits are tested before any total or table changes.
  if (entry.band < 1 || entry.band > 5) throw std::invalid_argument("LogQso: band 1 to 5");
  if (log.count() >= kQsoLimit) throw std::length_error("LogQso: QSO limit reached");
  int mode = entry.mode == 2 ? 2 : 1;

  LoggedQso out;
  out.points = QsoPoints(entry.countryKey, entry.iota, own);
  if (screen && out.points < 15) {
    // Blanks after it up to column 70, where the message line's clears end:
    // anything further would stay behind the next message.
    const std::string text = basicNumber(entry.dupe ? 0 : out.points) + "Points";
    screen->locate(25, 34);
    screen->print(
        text +
        std::string(static_cast<size_t>(std::max(0, 37 - static_cast<int>(text.size()))), ' '));
  }

  IotaIdx idx = IotaIndex(entry.iota);
  // Must be settled before IotaWorked is marked below. The table is asked even when entry.newMult
  // is set, so a reference already marked is not counted twice; a true result also means that
  // idx.index is above 0.
  out.newMult = entry.newMult && !entry.dupe && NewMult(log, entry.iota, entry.band, mode);

  ScoreTotals& t = log.totals;
  BandTotals& bt = t.band[static_cast<size_t>(entry.band)];
  ++t.qsos;
  // A dupe counts as a QSO but adds nothing to the point totals; out.points itself keeps its
  // value.
  if (entry.dupe) {
    ++t.dupes;
    ++bt.dupes;
  } else {
    t.points += out.points;
    bt.points += out.points;
  }
  if (out.newMult) {
    ++t.mults;
    ++bt.mults;
    log.IotaWorked[static_cast<size_t>(idx.index)]
                  [static_cast<size_t>(workedPosition(entry.band, mode) - 1)] = '1';
    ++log.ContMults(idx.continent, entry.band, mode);
  }
  ++bt.qsos;

  out.record = BuildQsoRecord(entry, log.count() + 1, out.points, entry.dupe, out.newMult);
  out.qso = StoreQso(log, out.record);
  if (idx.index > 0) log.IotaQsos(idx.index, entry.band, mode).append(out.qso);
  if (!NoReference(entry.iota)) log.lastIota = entry.iota;
  log.nextQso = out.qso + 1;
  return out;
}

// Without multipliers the points count once: 0 multipliers and 150 points score 150. The product
// is formed in 64 bits and capped at INT32_MAX. Negative points are set to 0 in the log itself,
// not just for this result.
std::int32_t Score(ContestLog& log) {
  if (log.totals.points < 0) log.totals.points = 0;
  std::int64_t mults = log.totals.mults <= 0 ? 1 : log.totals.mults;
  std::int64_t score = mults * log.totals.points;
  return score > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(score);
}

}  // namespace qz
