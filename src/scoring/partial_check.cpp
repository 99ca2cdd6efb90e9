/*
 * Finds the callsigns that begin or end with the typed text and shows which are still to be worked
 * on the current band. PartialCheck gathers matches from the log through SearchLog, adds those of
 * the callsign database when a prefix check asks for it, and passes them to DisplayList, which
 * leaves one entry per call. DrawPartialWindow then draws that list. The list stays in the state,
 * as do the open database and the note that it is missing.
 */
#include "scoring/partial_check.h"

#include <algorithm>
#include <cctype>

#include "core/qso_record.h"
#include "scoring/dupe_engine.h"
#include "toolkit/callsign.h"
#include "toolkit/error_beep.h"
#include "toolkit/window_box.h"

namespace qz {

namespace {

constexpr size_t kCallWidth = 12;
constexpr int kTop = 1, kLeft = 1, kHeight = 10, kWidth = 44;

std::string withoutBlanks(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out += c;
  return out;
}

// Stored calls are padded with blanks, which would defeat the ends_with test in fits.
std::string trimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

std::string padded(std::string s) {
  s.resize(kCallWidth, ' ');
  return s;
}

// Picks the list of QSOs that share the search text's leading or trailing pair code. A code
// outside the table gives null, which SearchLog takes as no matches.
const PackedQsoList* listOf(const ContestLog& log, const std::string& search, CheckKind kind) {
  int code = 0;
  if (kind == CheckKind::Prefix) {
    LeadPairCode(search, code);
    if (code <= 0 || code >= static_cast<int>(log.PfxQsos.size())) return nullptr;
    return &log.PfxQsos[static_cast<size_t>(code)];
  }
  std::string call = search;
  TailPairCode(call, code);
  if (code <= 0 || code >= static_cast<int>(log.SfxQsos.size())) return nullptr;
  return &log.SfxQsos[static_cast<size_t>(code)];
}

// The pair code covers only part of a longer search, so the whole text is compared here. For a
// suffix, a call with a "/" is normalised first, as the search text was.
bool fits(const std::string& call, const std::string& search, CheckKind kind) {
  if (kind == CheckKind::Prefix) return call.starts_with(search);
  const std::string c = call.find('/') != std::string::npos ? CallNorm(call) : call;
  return c.ends_with(search);
}

std::string lowerCase(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

void SearchLog(const ContestLog& log, const std::string& search, CheckKind kind,
               std::vector<std::string>& matches) {
  const PackedQsoList* list = listOf(log, search, kind);
  if (!list) return;
  const std::string& bytes = list->bytes();
  // Each number is two bytes, low byte first: 16 and 39 give 16 + 39 * 256 = 10000. The limit
  // counts entries already in matches, and a repeated call uses up a place for each of its QSOs.
  for (size_t at = 0; at + 1 < bytes.size() && matches.size() < kMaxMatches; at += 2) {
    const int qso =
        static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
    if (qso < 1 || qso > log.count()) continue;
    const std::string& record = log.record(qso);
    const std::string call = trimmed(fieldOf(record, rec::Call));
    if (!fits(call, search, kind)) continue;
    std::string entry = padded(call);
    entry += fieldOf(record, rec::Band);
    entry += fieldOf(record, rec::Mode);
    entry.resize(kCallWidth + 2, ' ');
    matches.push_back(std::move(entry));
  }
}

std::vector<std::string> DisplayList(std::vector<std::string> matches, char bandDigit,
                                     char modeDigit, const std::string& modeCategory) {
  // Sorting brings the entries of one call together, which the grouping loop below relies on.
  std::sort(matches.begin(), matches.end());
  // The calls of the log come first and the database's fill the places left,
  // so no number of database calls can hide a station already worked.
  std::vector<std::string> display, database;
  const bool mixed = modeCategory == "MIX";
  for (size_t i = 0; i < matches.size();) {
    const std::string call = matches[i].substr(0, kCallWidth);
    bool worked = false, inLog = false;
    // With band "3", mode "0" and MIX, a call logged as "30" and "41" is worked and ends in "0";
    // with mode "1" neither entry fits and it ends in "1". Outside MIX the band alone decides.
    for (; i < matches.size() && matches[i].compare(0, kCallWidth, call) == 0; ++i) {
      const std::string& m = matches[i];
      if (m.size() < kCallWidth + 2 || m[kCallWidth] == ' ') continue;  // the database's
      inLog = true;
      if (m[kCallWidth] == bandDigit && (!mixed || m[kCallWidth + 1] == modeDigit)) worked = true;
    }
    (inLog ? display : database).push_back(call + (worked ? "0" : "1"));
  }
  display.insert(display.end(), database.begin(), database.end());
  display.resize(std::min(display.size(), kMaxShown));
  return display;
}

// Entries run down eight rows and then across: entry 8 is at row 9, column 3, and entry 9 at row
// 2, column 13.
int PartialRow(int i) { return 2 + (i - 1) % 8; }
int PartialCol(int i) { return 3 + 10 * ((i - 1) / 8); }

void DrawPartialWindow(Screen& screen, const WindowColours& colours, const std::string& title,
                       const std::vector<std::string>& display) {
  XXBOX(screen, title, kTop, kLeft, kHeight, kWidth, colours.headerFg(), colours.headerBg(),
        colours.emphasisFg(), colours.window, colours.normalFg());
  const int bg = colours.window;
  screen.put(10, 5, " GOOD ", colours.emphasisFg(), bg);
  screen.put(10, 11, "bad ", colours.normalFg(), bg);
  bool anyGood = false;
  for (size_t n = 0; n < display.size() && n < kMaxShown; ++n) {
    const int i = static_cast<int>(n) + 1;
    const std::string& e = display[n];
    const bool good = e.back() == '1';
    anyGood = anyGood || good;
    // Nine characters leave one blank between the ten-wide columns. A longer call is cut on the
    // screen only; the list keeps it whole.
    std::string shown = e.substr(0, 9);
    if (good)
      screen.put(PartialRow(i), PartialCol(i), shown, colours.emphasisFg(), bg);
    else
      screen.put(PartialRow(i), PartialCol(i), lowerCase(shown), colours.normalFg(), bg);
  }
  if (anyGood) screen.put(10, 22, " Up Arrow to select ", colours.emphasisFg(), bg);
}

bool ScpOpen(PartialCheckContext& ctx) {
  PartialCheckState& st = ctx.state;
  // Cleared for each new attempt. Once a failure sets it, PartialCheck stops trying to open the
  // file, so the message does not return with every check.
  st.databaseMissing = false;
  if (st.database.open(st.databasePath.empty() ? "MASTER.DTA" : st.databasePath)) return true;
  ctx.host.screen().message(25, 1, " MASTER.DTA not found. ", ctx.messageFg, ctx.messageBg);
  st.databaseMissing = true;
  return false;
}

void PartialCheck(PartialCheckContext& ctx, const std::string& text, CheckKind kind) {
  PartialCheckState& st = ctx.state;
  std::vector<std::string> matches;
  if (text.empty()) {
    ErrorBeep(ctx.host, ctx.soundOn);
    return;
  }
  const std::string typed = withoutBlanks(text);
  const std::string search = CallNorm(typed);
  std::string spaced;
  for (char c : search) spaced += std::string(1, c) + " ";

  // The log is searched before the database because both share the kMaxMatches limit, so database
  // calls cannot crowd out logged ones. A pair code needs two characters, hence the length test.
  if (search.size() > 1) SearchLog(ctx.log, search, kind, matches);
  const bool withDatabase = kind == CheckKind::Prefix && (ctx.autoSetting == 2 || st.oneShot);
  bool databaseSearched = false;
  if (withDatabase && !st.databaseMissing && (search.size() > 1 || typed.size() > 1) &&
      (st.database.isOpen() || ScpOpen(ctx))) {
    // A damaged file ends the search quietly; the log matches still show.
    databaseSearched =
        st.database.search(typed, matches, kMaxMatches) != ScpDatabase::Search::TooLarge;
  }

  st.display = DisplayList(std::move(matches), static_cast<char>('0' + ctx.band), ctx.modeDigit,
                           ctx.modeCategory);
  std::string title = kind == CheckKind::Suffix          ? " Suffix - "
                      : withDatabase && databaseSearched ? " Super Partial - "
                                                         : " Prefix - ";
  DrawPartialWindow(ctx.host.screen(), ctx.colours, (title + spaced).substr(0, kWidth), st.display);
  // Drops the one-shot request when there is no database, so later checks do not keep asking for
  // it.
  if (st.databaseMissing) st.oneShot = false;
}

}  // namespace qz
