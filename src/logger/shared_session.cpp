/*
 * Joins this station's log with the logs of the other stations in the same contest, scored as one
 * entry. StartSharing fills the session and makes the first merge; from then on ShareCommitted and
 * ShareEdited pass on this station's QSOs, and SharePoll, run when the link's handle wakes the
 * host, takes in the others'. A QSO has two numbers: its place in the merged ctx.log, and its own
 * number at its station. The session's stations and numbers run parallel to the places and
 * translate between the two, while own is indexed by own number; slot 0 is a filler in these
 * three.
 */
#include "logger/shared_session.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "core/contest_file.h"
#include "core/durable_file.h"
#include "core/write_retry.h"
#include "logger/edit_mode.h"
#include "logger/logging_screen.h"
#include "scoring/log_load.h"
#include "toolkit/error_beep.h"

namespace qz {

namespace {

// Wide enough for the longest marker with a four-digit count: "shared log offline, 1234 QSOs to
// send" takes 37 columns.
constexpr int kMarkerRow = 15, kMarkerCol = 2, kMarkerWidth = 42;

// Who this run is, for the presence question: the machine and a number of
// this run, so that a restart of the same station is not taken for another.
std::string presenceAnswer(char station) {
  char host[64] = {};
  // The buffer starts zeroed and its last byte is kept out of the call, so a name cut short still
  // ends in a null. A failed call or an empty name gives "?", which keeps the first word of the
  // answer from being empty.
  if (::gethostname(host, sizeof host - 1) != 0 || host[0] == '\0')
    std::snprintf(host, sizeof host, "?");
  std::random_device rd;
  return std::string(host) + " " + std::string(1, station) + " " + std::to_string(::getpid()) +
         "-" + std::to_string(rd());
}

// A file that cannot be read counts as one without lines.
std::vector<std::string> fileLines(const std::string& path) {
  auto lines = readLines(path);
  return lines ? *lines : std::vector<std::string>{};
}

// A replacement computer: the file comes back from the stream, head and
// QSOs, when the file is empty.
bool rebuildFromStream(LoggingContext& ctx, ShareSession& share) {
  const std::string text = ContestTextFromStream(*share.log);
  if (text.empty()) return false;
  const std::string path = ctx.file.path();
  // Closing, replacing and opening again form one attempt, so a retry after a failure in either of
  // the last two starts from the close. The path was copied beforehand because the file object is
  // closed and reopened here.
  writeWithRetry(ctx.host, path, [&](std::string& error) {
    ctx.file.close();
    return replaceFileDurably(path, text, error) && ctx.file.open(path, error);
  });
  // The operating time in memory came from the file that was just replaced, so it is read again
  // from the first record of the new text.
  ctx.operatingTime = OperatingTime(parseHeader(text.substr(0, kRecordLength)));
  return true;
}

// Runs while the operator may be typing, so the cursor position and colours are saved first and
// put back last.
void redrawShared(LoggingContext& ctx) {
  Screen& s = ctx.host.screen();
  const int row = s.row(), col = s.col(), fg = s.fg(), bg = s.bg();
  ctx.windows.LogWin(logkey::Redraw);
  ctx.windows.ScoreWin();
  ShareMarker(ctx);
  s.color(fg, bg);
  s.locate(row, col);
}

}  // namespace

std::unique_ptr<ShareSession> OpenShareSession(const std::string& server, char station,
                                               const std::string& contest,
                                               const std::string& contestPath) {
  if (server.empty() || !ValidStation(station)) return nullptr;
  ShareLinkOptions o;
  o.server = server.rfind("nats://", 0) == 0 ? server : "nats://" + server;
  o.stream = ShareStream(contest);
  o.subjects = ShareSubjects(contest);
  o.presenceSubject = SharePresenceSubject(contest, station);
  o.presenceAnswer = presenceAnswer(station);
  const size_t slash = contestPath.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : contestPath.substr(0, slash);
  return std::make_unique<ShareSession>(
      std::make_unique<SharedLog>(contest, station, openSharedLogLink(o), folder));
}

std::string ContestTextFromStream(const SharedLog& log) {
  // The head must have its exact full length: the QSO lines are found by counting from the top of
  // the file, so a short head would shift them all.
  if (!log.caughtUp() || !log.refusal().empty() || log.ownInStream().empty() ||
      log.ownHeadInStream().size() != static_cast<size_t>(kHeadLines) * kRecordLength)
    return {};
  std::string text;
  for (int i = 0; i < kHeadLines; ++i)
    text += log.ownHeadInStream().substr(static_cast<size_t>(i) * kRecordLength, kRecordLength) +
            "\r\n";
  // Stops at the first gap, because a QSO's number is its position in the file. With 1, 2 and 4 in
  // the stream, 1 and 2 are written; 4 would otherwise be read back as number 3.
  int next = 1;
  for (const auto& [number, record] : log.ownInStream()) {
    if (number != next) break;
    text += record + "\r\n";
    ++next;
  }
  return text;
}

std::string ShareRefusalMessage(const SharedLog& log) {
  // The first word of the refusal; without a space find gives npos and the whole text is taken.
  const std::string who = log.refusal().substr(0, log.refusal().find(' '));
  const std::string letter(1, log.station());
  return log.refusal().rfind("the server holds", 0) == 0
             ? "The server holds other QSOs of station " + letter + " - set another QZ_NODE"
             : "Station " + letter + " is already logging this contest on " + who +
                   " - set another QZ_NODE";
}

bool StartSharing(LoggingContext& ctx, ShareSession& share, double waitSeconds) {
  SharedLog& log = *share.log;
  // The refusal and the stream's contents are read only after this wait, since both the check
  // below and the rebuild depend on them.
  log.settle(waitSeconds);
  if (!log.refusal().empty()) {
    Screen& s = ctx.host.screen();
    s.blank(25, 1, 70, ctx.colours.messageFg, ctx.colours.messageBg);
    s.put(25, 2, ShareRefusalMessage(log), ctx.colours.messageFg, ctx.colours.messageBg);
    ErrorBeep(ctx.host, ctx.soundOn);
    ctx.host.pause(5);
    return false;
  }
  // A log that already holds QSOs is never replaced from the stream. After a rebuild the new file
  // is loaded into memory as at a start-up.
  if (ctx.log.count() == 0 && rebuildFromStream(ctx, share)) {
    LoadDisplay display;
    display.row = 25;
    display.col = 2;
    LoadContestFile(ctx.log, ctx.file.path(), ctx.host, display);
  }
  const std::vector<std::string> lines = fileLines(ctx.file.path());
  // The filler in slot 0 makes the index the own QSO number: line kFirstQsoLine becomes own[1].
  share.own.assign(1, std::string());
  for (size_t i = kFirstQsoLine - 1; i < lines.size(); ++i) share.own.push_back(lines[i]);
  log.start(lines);
  ctx.share = &share;
  // The merge needs ctx.share, and it comes before the watch so that the first poll finds
  // stations, numbers and merged already filled.
  MergeSharedLog(ctx);
  ctx.host.watch(log.waitHandle(), [&ctx] { SharePoll(ctx); });
  return true;
}

void StopSharing(LoggingContext& ctx) {
  if (!ctx.share) return;
  // The watch's callback refers to ctx and the log window points into the session's vectors, so
  // both are released before the owner destroys the session. With ctx.share null, as after a
  // refusal or a second call, nothing is done.
  ctx.host.unwatch(ctx.share->log->waitHandle());
  ctx.windows.logWin.stations = nullptr;
  ctx.windows.logWin.numbers = nullptr;
  ctx.share = nullptr;
}

namespace {

// The other stations' QSOs that came since the last merge, when each is new
// and later than every QSO in memory (the usual case while all are on the
// line): they are scored as the loop scores a commit, at the end of the log,
// which is what scoring the whole log from scratch gives them. False, with
// nothing changed, when a merge from scratch is needed.
bool appendArrivals(LoggingContext& ctx) {
  ShareSession& share = *ctx.share;
  std::vector<MergedQso> arrivals;
  for (const auto& [letter, records] : share.log->others()) {
    const auto had = share.merged.find(letter);
    for (const auto& [number, record] : records) {
      if (had != share.merged.end()) {
        auto it = had->second.find(number);
        if (it != had->second.end()) {
          // A record already merged with the same text is skipped. A changed text means its old
          // version is already scored in the log, which appending cannot correct.
          if (it->second != record) return false;  // a new revision
          continue;
        }
      }
      arrivals.push_back({letter, number, record});
    }
  }
  std::stable_sort(arrivals.begin(), arrivals.end(), [](const MergedQso& a, const MergedQso& b) {
    const std::string x = RecordTimeKey(a.record), y = RecordTimeKey(b.record);
    if (x != y) return x < y;
    return a.station != b.station ? a.station < b.station : a.number < b.number;
  });
  // After the sort the first arrival is the earliest, so testing it alone covers the rest. An
  // equal time also goes to the full merge, and so does an empty list of arrivals.
  const std::string tail = ctx.log.count() ? RecordTimeKey(ctx.log.record(ctx.log.count())) : "";
  if (arrivals.empty() || RecordTimeKey(arrivals.front().record) <= tail ||
      ctx.log.count() + static_cast<int>(arrivals.size()) > kQsoLimit)
    return false;
  const RescoreRules rules = rescoreRulesOf(ctx);
  // This check has its own pass before anything is stored, so that returning false leaves the log
  // and the session untouched.
  for (MergedQso& q : arrivals) {
    std::string call(fieldOf(q.record, rec::Call));
    while (!call.empty() && call.back() == ' ') call.pop_back();
    if (call.size() < 3) return false;  // not checked for dupes as typed: the full rules decide
  }
  for (MergedQso& q : arrivals) {
    std::string r = q.record;
    std::string call(fieldOf(r, rec::Call));
    while (!call.empty() && call.back() == ' ') call.pop_back();
    const int band = r[1] - '0', mode = r[0] == '0' ? 1 : 2;
    const std::string iota(fieldOf(r, rec::Iota));
    // Each arrival is stored before the next one is checked, so two arrivals with the same
    // station, band and mode are seen as dupes of each other. A dupe is never also a multiplier.
    const bool dupe = DupeCheck(ctx.log, call, band, mode, true).dupe;
    const bool mult = !dupe && NewMult(ctx.log, iota, band, mode);
    // The points field has two digits, hence the limit of 99: 3 points are written as "03", 15 as
    // "15".
    const int points = std::clamp(QsoPoints(rules.countryKeyOf(call), iota, rules.own), 0, 99);
    const char digits[3] = {static_cast<char>('0' + points / 10),
                            static_cast<char>('0' + points % 10), 0};
    setField(r, rec::Dupe, dupe ? "D" : " ");
    setField(r, rec::Mult, mult ? "M" : " ");
    setField(r, rec::Points, digits);
    AddStoredQso(ctx.log, r);
    share.stations.push_back(q.station);
    share.numbers.push_back(q.number);
    // Keeps the record as received, not the scored copy r, because the next comparison is again
    // with the received text.
    share.merged[q.station][q.number] = q.record;
  }
  // The next QSO number counts this station's QSOs, not the merged log. With three of them own has
  // four slots, so the next number is 4.
  ctx.log.nextQso = static_cast<int>(share.own.size());
  share.behind = false;
  return true;
}

}  // namespace

void MergeSharedLog(LoggingContext& ctx) {
  if (ctx.share->behind && appendArrivals(ctx)) return;
  ShareSession& share = *ctx.share;
  const char me = share.log->station();
  StationRecords all = share.log->others();
  // Taken before this station's records are added to all, so merged holds just the others'
  // records, unscored.
  share.merged = all;
  std::map<int, std::string>& mine = all[me];
  for (size_t n = 1; n < share.own.size(); ++n) mine[static_cast<int>(n)] = share.own[n];
  std::vector<MergedQso> merged = MergeStations(all);
  ScoreMerged(merged, rescoreRulesOf(ctx));

  std::vector<std::string> records;
  records.reserve(merged.size());
  share.stations.assign(1, ' ');
  share.numbers.assign(1, 0);
  std::vector<std::pair<int, std::string>> rewrites;
  for (const MergedQso& q : merged) {
    records.push_back(q.record);
    share.stations.push_back(q.station == me ? ' ' : q.station);
    share.numbers.push_back(q.number);
    // Scoring against the union can change the verdict on an own QSO, for example when another
    // station worked the same call earlier. Those records differ from own and are collected for
    // rewriting.
    if (q.station == me && share.own[static_cast<size_t>(q.number)] != q.record)
      rewrites.emplace_back(q.number, q.record);
  }
  LoadRecords(ctx.log, records);
  ctx.log.nextQso = static_cast<int>(share.own.size());
  // The log window keeps pointers, so later changes to these vectors show without being handed
  // over again.
  ctx.windows.logWin.stations = &share.stations;
  ctx.windows.logWin.numbers = &share.numbers;
  share.behind = false;
  if (rewrites.empty()) return;
  // The entry's verdict for this station's own QSOs goes into its file and out.
  std::vector<std::pair<int, std::string>> onDisk;
  // Own number 1 is on line kFirstQsoLine, hence the offset less one.
  for (const auto& [n, record] : rewrites) onDisk.emplace_back(n + kFirstQsoLine - 1, record);
  writeWithRetry(ctx.host, ctx.file.path(),
                 [&](std::string& error) { return ctx.file.writeRecords(onDisk, error); });
  // The file is written first; own and the outgoing log take the new text after that.
  for (const auto& [n, record] : rewrites) {
    share.own[static_cast<size_t>(n)] = record;
    share.log->qsoWritten(n, record);
  }
  share.log->flush();
}

void ShareCommitted(LoggingContext& ctx, const std::string& record, const std::string& header) {
  ShareSession& share = *ctx.share;
  // Read before the push, the size is the new QSO's own number because of the filler in slot 0.
  const int n = static_cast<int>(share.own.size());
  // The new QSO must already be last in ctx.log, so the one before it is at count() - 1. Equal
  // times count as in order.
  const bool inOrder = ctx.log.count() < 2 ||
                       RecordTimeKey(ctx.log.record(ctx.log.count() - 1)) <= RecordTimeKey(record);
  share.own.push_back(record);
  share.stations.push_back(' ');
  share.numbers.push_back(n);
  share.log->qsoWritten(n, record);
  share.log->headerWritten(header);
  // Merged while the QSO was typed, or logged at an earlier time than the
  // last one: the whole entry is scored again.
  if (share.behind || share.mergedDuringEntry || !inOrder) MergeSharedLog(ctx);
  share.mergedDuringEntry = false;
}

void ShareEdited(LoggingContext& ctx, const std::vector<int>& places) {
  ShareSession& share = *ctx.share;
  for (int p : places) {
    // A blank station marks an own QSO; places of other stations, or outside the log, are passed
    // over, so their records are never sent as this station's.
    if (p < 1 || p >= static_cast<int>(share.stations.size()) || share.stations[p] != ' ') continue;
    const int n = share.numbers[static_cast<size_t>(p)];
    share.own[static_cast<size_t>(n)] = ctx.log.record(p);
    share.log->qsoWritten(n, ctx.log.record(p));
  }
  // The edit's re-scoring decided this station's view; the union decides the entry's.
  MergeSharedLog(ctx);
}

std::vector<std::pair<int, std::string>> ShareOwnRecords(LoggingContext& ctx,
                                                         const std::vector<int>& places) {
  // Turns places into file lines: if place 5 holds own QSO 3, its line is 3 + kFirstQsoLine - 1.
  // Other stations' QSOs have no line in this file and are left out.
  std::vector<std::pair<int, std::string>> out;
  const ShareSession& share = *ctx.share;
  for (int p : places)
    if (p >= 1 && p < static_cast<int>(share.stations.size()) && share.stations[p] == ' ')
      out.emplace_back(share.numbers[static_cast<size_t>(p)] + kFirstQsoLine - 1,
                       ctx.log.record(p));
  return out;
}

// A blank stands for an own QSO, for a place outside the log and for a log that is not shared.
char ShareStationAt(const LoggingContext& ctx, int place) {
  if (!ctx.share || place < 1 || place >= static_cast<int>(ctx.share->stations.size())) return ' ';
  return ctx.share->stations[static_cast<size_t>(place)];
}

// The reverse way, from own number to place. Without sharing the two are the same; 0 means that no
// own QSO has the number.
int SharePlaceOf(const LoggingContext& ctx, int number) {
  if (!ctx.share) return number;
  const ShareSession& share = *ctx.share;
  for (size_t p = 1; p < share.stations.size(); ++p)
    if (share.stations[p] == ' ' && share.numbers[p] == number) return static_cast<int>(p);
  return 0;
}

void ShareFlush(LoggingContext& ctx) {
  if (ctx.share) ctx.share->log->flush();
}

void SharePoll(LoggingContext& ctx) {
  if (!ctx.share) return;
  ShareSession& share = *ctx.share;
  // Sets behind but never clears it: arrivals that cannot be merged now stay pending until a later
  // poll or commit merges them.
  if (share.log->pump()) share.behind = true;
  // A merge replaces the log's records and can move their places, so it waits while an edit form
  // is open or the entry has left the callsign field. The flag set afterwards makes ShareCommitted
  // score the whole entry again.
  if (share.behind && ctx.editingQso == 0 && ctx.clock.inCallField) {
    MergeSharedLog(ctx);
    share.mergedDuringEntry = true;
    redrawShared(ctx);
    return;
  }
  ShareMarker(ctx);
}

void ShareMarker(LoggingContext& ctx) {
  if (!ctx.share) return;
  ShareSession& share = *ctx.share;
  const SharedLog& log = *share.log;
  std::string text;
  // A refusal takes precedence over being offline. Online without a refusal the text stays empty,
  // which clears the marker.
  if (!log.refusal().empty()) {
    text = "shared log off: letter " + std::string(1, log.station()) + " in use";
  } else if (!log.online()) {
    const int n = log.toSend();
    text = "shared log offline, " + std::to_string(n) + (n == 1 ? " QSO" : " QSOs") + " to send";
  }
  // Polls come often and the text seldom changes, so the screen is touched only when it differs
  // from the last one drawn.
  if (text == share.marker) return;
  share.marker = text;
  Screen& s = ctx.host.screen();
  const int row = s.row(), col = s.col(), fg = s.fg(), bg = s.bg();
  s.blank(kMarkerRow, kMarkerCol, kMarkerWidth, ctx.colours.screenFg, ctx.colours.screenBg);
  if (!text.empty())
    s.put(kMarkerRow, kMarkerCol, text, ctx.colours.messageFg, ctx.colours.messageBg);
  s.color(fg, bg);
  s.locate(row, col);
}

}  // namespace qz
