/*
 * Turns the lines of a contest file into a filled ContestLog, with progress and refusals shown on
 * the screen. Control runs from LoadContestFile through LoadContestText to LoadQsos, and a refusal
 * at one stage ends the load there. LoadQsos checks the length, count and band digit of a line
 * before it hands the record to AddStoredQso, which checks none of them. LoadRecords feeds the
 * same AddStoredQso without checks or messages, so both routes build the totals and tables alike.
 */
#include "scoring/log_load.h"

#include "core/contest_file.h"
#include "core/contest_text.h"
#include "core/text_number.h"
#include "scoring/dupe_engine.h"
#include "toolkit/number_format.h"

namespace qz {
namespace {

// Fields are read by their value; a field too wide to read counts 0.
int valueOf(std::string_view s) {
  long v = leadingInteger(s).value_or(0);
  // Values of more than five digits become 0, so the cast to int cannot overflow.
  return v > 99999 || v < -99999 ? 0 : static_cast<int>(v);
}

void messageLine(Host& host, const std::string& text) {
  Screen& s = host.screen();
  s.blank(25, 1, kCols, s.fg(), s.bg());
  s.locate(25, 2);
  s.print(text);
}

void outOfSequenceWarning(Host& host) {
  Screen& s = host.screen();
  for (int row = 20; row <= 24; ++row) s.blank(row, 1, kCols, s.fg(), s.bg());
  s.locate(20, 1);
  s.print(" This file has been edited by another program - some QSOs are out of sequence.");
  s.locate(22, 1);
  s.print(
      " You may continue to log additional QSOs, but do not try to edit earlier QSOs."
      " If you do, you could corrupt your log file.");
  host.pause(2);
}

}  // namespace

// One record counted, listed and stored exactly as it was stored; its band
// digit is 1 to 5.
void AddStoredQso(ContestLog& log, std::string_view r) {
  // Any character but a blank sets a flag here, not just "D" or "M". A dupe still counts as a QSO,
  // but its points stay out of both the log's and the band's total.
  bool dupe = fieldOf(r, rec::Dupe) != " ";
  bool mult = fieldOf(r, rec::Mult) != " ";
  int points = valueOf(fieldOf(r, rec::Points));
  std::string iota(fieldOf(r, rec::Iota));
  if (!NoReference(iota)) log.lastIota = iota;

  ScoreTotals& t = log.totals;
  ++t.qsos;
  t.mults += mult ? 1 : 0;
  t.dupes += dupe ? 1 : 0;
  if (!dupe) t.points += points;

  // Any mode digit but "0" is SSB, as the dupe check reads it.
  int mode = fieldOf(r, rec::Mode) == "0" ? 1 : 2;
  // The digit is the array index itself, so "3" counts in element 3; the caller must have ruled
  // out other characters, or the index could leave the array.
  int band = fieldOf(r, rec::Band)[0] - '0';
  BandTotals& bt = t.band[static_cast<size_t>(band)];
  ++bt.qsos;
  bt.mults += mult ? 1 : 0;
  bt.dupes += dupe ? 1 : 0;
  if (!dupe) bt.points += points;

  IotaIdx idx = IotaIndex(iota);
  if (mult && idx.index > 0) {
    // Only a record flagged as a multiplier sets the worked flag. Band 3 on SSB has position (2 -
    // 1) * 6 + 3 = 9, which is character 8 counted from 0.
    log.IotaWorked[static_cast<size_t>(idx.index)]
                  [static_cast<size_t>(workedPosition(band, mode) - 1)] = '1';
    ++log.ContMults(idx.continent, band, mode);
  }
  // The list holds the record's position: the key every other table uses,
  // whatever an outside editor left in the number field.
  if (idx.index > 0) log.IotaQsos(idx.index, band, mode).append(t.qsos);
  // The number given here is already in the island list: t.qsos was raised first and equals the
  // record's coming position, provided the totals and the store were level on entry.
  StoreQso(log, r);
}

void LoadRecords(ContestLog& log, const std::vector<std::string>& records) {
  log = ContestLog{};
  log.qsos.reserve(records.size() + 1);
  log.ChainNext.reserve(records.size() + 1);
  log.ChainPrev.reserve(records.size() + 1);
  for (const std::string& r : records) AddStoredQso(log, r);
  log.nextQso = log.count() + 1;
}

LoadResult LoadQsos(ContestLog& log, const std::vector<std::string>& lines, Host& host,
                    const LoadDisplay& display) {
  // The views point into the caller's strings, which must stay unchanged until the load returns.
  std::vector<std::string_view> views(lines.begin(), lines.end());
  return LoadQsos(log, views, host, display);
}

LoadResult LoadQsos(ContestLog& log, std::span<const std::string_view> lines, Host& host,
                    const LoadDisplay& display) {
  LoadResult result;
  log = ContestLog{};
  // The store grows by one record per line: sized once for them all.
  const size_t expected =
      std::min(lines.size(), static_cast<size_t>(kQsoLimit + kFirstQsoLine)) + 1;
  log.qsos.reserve(expected);
  log.ChainNext.reserve(expected);
  log.ChainPrev.reserve(expected);
  Screen& screen = host.screen();
  screen.locate(display.row, display.col);
  screen.print("Please wait - loading QSO        ");

  int lineCounter = 0;
  const size_t first = kFirstQsoLine - 1;
  for (size_t i = first; i < lines.size(); ++i) {
    const std::string_view r = lines[i];
    ++lineCounter;
    if (static_cast<int>(r.size()) != kRecordLength) {
      messageLine(host, " Error loading QSO" + basicNumber(lineCounter) + "   Length is" +
                            basicNumber(static_cast<long>(r.size())) + "- it should be" +
                            basicNumber(kRecordLength));
      if (display.errorBeep) display.errorBeep();
      // On this and the other failures in the loop, the records before the failing line stay in
      // the log and nextQso keeps its starting value, so the log is only partly filled.
      return {LoadStatus::BadLength, lineCounter, static_cast<int>(r.size()), result.outOfSequence};
    }
    if (lineCounter > kQsoLimit) {
      messageLine(host, "Too many QSOs in the file - the limit is" + basicNumber(kQsoLimit));
      if (display.errorBeep) display.errorBeep();
      return {LoadStatus::TooManyQsos, lineCounter, 0, result.outOfSequence};
    }

    // Numbers from 10000 on keep their last four digits in the field.
    if (!result.outOfSequence && valueOf(fieldOf(r, rec::QsoNumber)) != (log.count() + 1) % 10000) {
      // QSO 12345 is expected to read 2345 and QSO 10000 to read 0. Setting the flag limits the
      // warning and its pause to the first mismatch; the load goes on.
      result.outOfSequence = true;
      outOfSequenceWarning(host);
    }
    char bandDigit = fieldOf(r, rec::Band)[0];
    if (bandDigit < '1' || bandDigit > '5') {
      if (display.errorBeep) display.errorBeep();
      messageLine(host, "Invalid Band No. when loading QSO" + basicNumber(lineCounter));
      return {LoadStatus::BadBand, lineCounter, 0, result.outOfSequence};
    }
    if (lineCounter % 20 == 0) {
      screen.locate(display.row, display.col + 25);
      screen.print(basicNumber(lineCounter));
    }
    AddStoredQso(log, r);
  }
  log.nextQso = log.count() + 1;
  return result;
}

LoadResult LoadContestFile(ContestLog& log, const std::string& path, Host& host,
                           const LoadDisplay& display) {
  std::string bytes, error;
  if (!readFileWhole(path, bytes, error)) {
    messageLine(host, cannotReadMessage(path, error));
    if (display.errorBeep) display.errorBeep();
    return {LoadStatus::CannotRead};
  }
  return LoadContestText(log, readContestText(bytes), path, host, display);
}

LoadResult LoadContestText(ContestLog& log, const ContestText& text, const std::string& path,
                           Host& host, const LoadDisplay& display) {
  // Read as the post-contest program reads it, so both take the same files.
  if (!text.accepted()) {
    // The refusal comes before LoadQsos, which does the emptying, so the log keeps what it held.
    messageLine(host, contestTextMessage(text, path));
    if (display.errorBeep) display.errorBeep();
    LoadResult result{LoadStatus::BadLayout};
    if (text.fault) result.line = text.fault->line;
    return result;
  }
  return LoadQsos(log, text.lines, host, display);
}

}  // namespace qz
