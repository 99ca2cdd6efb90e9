/*
 * Exercises partial callsign lookup from the log and from a pair-indexed database file, using real
 * log entries, a simulated screen and database bytes built in memory. Most window tests commit
 * calls to a log, set the context, run PartialCheck and then compare state.display or the drawn
 * text. The database tests go below that level: they write a file, open it and call search or
 * block directly. Log, state and context live together in one Checker, so a second search in the
 * same test sees what the first one left behind.
 */
#include "scoring/partial_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>

#include "scoring/dupe_engine.h"
#include "support/qso_entries.h"
#include "support/test_host.h"

namespace qz {
namespace {

// These codes go into the log entries. The band code also comes back as a digit in SearchLog
// results, where k20 appears as '3'.
constexpr int kCw = 1, kSsb = 2;
constexpr int k15 = 2, k20 = 3;
const OwnStation kOwn{"DL1AAA", "", "EU:DL"};

void commit(ContestLog& log, const std::string& call, int band, int mode) {
  test::commitAsLogged(log, test::entryOf(call, band, mode), kOwn);
}

// Gives the fixed twelve-character form in which database calls are returned: "W1AW" gains eight
// blanks. A string longer than the width would be cut, because resize works both ways.
std::string padded(std::string s, size_t width = 12) {
  s.resize(width, ' ');
  return s;
}

// A database in the shipped layout for the calls given: the pair index, then
// for every pair the calls holding it, each after a zero byte, and a closing zero.
std::string databaseOf(const std::vector<std::string>& calls) {
  // A character's place here is its digit in a base-37 pair number, so the order must match the
  // index. "W1" gives 22 * 37 + 27 = 841. Calls may hold only these characters, since find has no
  // valid place for others.
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/";
  std::vector<std::string> blocks(kScpPairs);
  for (const std::string& call : calls) {
    std::vector<int> pairs;
    for (size_t i = 0; i + 1 < call.size(); ++i)
      pairs.push_back(static_cast<int>(alphabet.find(call[i]) * 37 + alphabet.find(call[i + 1])));
    // A call that repeats a pair, as "K1TTT" does with "TT", must enter that pair's block once
    // only. Sorting first is needed because unique removes only neighbouring duplicates.
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    for (int p : pairs) blocks[static_cast<size_t>(p)] += std::string(1, '\0') + call;
  }
  std::string index, body;
  // The index has one entry more than there are pairs, so that the last block also has a following
  // entry to mark its end. Offsets count from the start of the file, so the first block begins at
  // this value.
  const size_t indexBytes = (kScpPairs + 1) * 4;
  // Writes an offset as three bytes, lowest first, and a fourth that stays zero. This holds
  // offsets up to 0xFFFFFF.
  auto entry = [](size_t offset) {
    return std::string{static_cast<char>(offset & 255), static_cast<char>(offset >> 8 & 255),
                       static_cast<char>(offset >> 16 & 255), '\0'};
  };
  for (std::string& b : blocks) {
    index += entry(indexBytes + body.size());
    // An unused pair adds no bytes, not even the closing zero. Its offset then equals the next one
    // and its block has size zero.
    if (!b.empty()) body += b + std::string(1, '\0');
  }
  index += entry(indexBytes + body.size());
  return index + body;
}

// The context is built from the host, log, state and colours, so it has to be declared after them:
// members are initialised in order of declaration.
struct Checker {
  test::TempDir dir;
  test::TestHost host;
  ContestLog log;
  PartialCheckState state;
  WindowColours colours;
  PartialCheckContext ctx{host, log, state, colours};

  Checker() { state.databasePath = "MASTER.DTA"; }
  void database(const std::string& bytes) { dir.write("MASTER.DTA", bytes); }
  // Reads the title out of the window's top border by stripping the double-line frame characters
  // of the old PC character set from both ends. Blanks are kept, which is why the expected titles
  // begin and end with one. A row of nothing but frame gives an empty string.
  std::string title() {
    std::string row = host.screen().rowText(1).substr(0, 44);
    size_t a = row.find_first_not_of("\xCD\xC9\xBB"), b = row.find_last_not_of("\xCD\xC9\xBB");
    return a == std::string::npos ? "" : row.substr(a, b - a + 1);
  }
  // Places count from 1, and so does the column from PartialCol, hence the subtraction before
  // substr. Nine characters are read and the trailing blanks dropped; the case of the letters is
  // kept because it tells worked calls from good ones.
  std::string cell(int i) {
    std::string t = host.screen().rowText(PartialRow(i)).substr(PartialCol(i) - 1, 9);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  }
};

TEST(PartialCheck, WorkedAndGoodByBandAndMode) {
  // Each expected line is the call padded to twelve characters and then a digit, 0 for worked and
  // 1 for good. "ZZ9ZZ" therefore has seven blanks before its digit.
  struct Case {
    const char* what;
    std::string category;
    int band;
    int mode;
    CheckKind kind;
    const char* typed;
    std::vector<std::string> display;
  } cases[] = {
      {"worked on this band", "CW", k20, kCw, CheckKind::Prefix, "ZZ9", {"ZZ9ZZ       0"}},
      {"good on another band", "CW", k15, kCw, CheckKind::Prefix, "ZZ9", {"ZZ9ZZ       1"}},
      {"single mode: the band decides",
       "SSB",
       k20,
       kSsb,
       CheckKind::Prefix,
       "ZZ9",
       {"ZZ9ZZ       0"}},
      {"mixed mode: good on the other mode",
       "MIX",
       k20,
       kSsb,
       CheckKind::Prefix,
       "ZZ9",
       {"ZZ9ZZ       1"}},
      {"mixed mode: worked on this mode",
       "MIX",
       k20,
       kCw,
       CheckKind::Prefix,
       "ZZ9",
       {"ZZ9ZZ       0"}},
      {"suffix: every call ending in ZZ",
       "CW",
       k15,
       kCw,
       CheckKind::Suffix,
       "ZZ",
       {"DL1ZZ/P     1", "G3ZZ        0", "ZZ9ZZ       1"}},
      {"typed with a designator: found by its station",
       "CW",
       k20,
       kCw,
       CheckKind::Prefix,
       "DL1ZZ/M",
       {"DL1ZZ/P     0"}},
      {"blanks of the field are dropped",
       "CW",
       k15,
       kCw,
       CheckKind::Prefix,
       "Z Z9",
       {"ZZ9ZZ       1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh Checker for each case keeps the log and the state of one search out of the next.
    Checker k;
    commit(k.log, "ZZ9ZZ", k20, kCw);
    commit(k.log, "G3ZZ", k15, kCw);
    commit(k.log, "DL1ZZ/P", k20, kCw);
    // G3ZZA holds "ZZ" but does not end in it, so the suffix case must leave it out. DL1ZZ/P does
    // belong there, because the part before the designator ends in "ZZ". The calls are committed
    // out of alphabetical order, while the display is expected in that order.
    commit(k.log, "G3ZZA", k20, kCw);
    k.ctx.modeCategory = c.category;
    k.ctx.band = c.band;
    // The context takes the mode as a character, '0' for CW and '1' for SSB, unlike the numeric
    // codes given to the log.
    k.ctx.modeDigit = c.mode == kCw ? '0' : '1';
    PartialCheck(k.ctx, c.typed, c.kind);
    EXPECT_EQ(k.state.display, c.display);
  }
}

TEST(PartialCheck, WindowShowsWorkedCallsInLowerCase) {
  Checker k;
  commit(k.log, "ZZ9ZZ", k20, kCw);
  commit(k.log, "ZZ9AB", k15, kCw);
  k.ctx.band = k20;
  PartialCheck(k.ctx, "ZZ9", CheckKind::Prefix);
  EXPECT_EQ(k.title(), " Prefix - Z Z 9 ");
  // ZZ9AB was logged on the other band only, so it is still good here: upper case in the emphasis
  // colour. ZZ9ZZ was worked on this band and gets lower case in the normal colour.
  EXPECT_EQ(k.cell(1), "ZZ9AB");
  EXPECT_EQ(k.host.screen().cell(2, 3).fg, k.colours.emphasisFg());
  EXPECT_EQ(k.cell(2), "zz9zz");
  EXPECT_EQ(k.host.screen().cell(3, 3).fg, k.colours.normalFg());
  EXPECT_EQ(k.host.screen().rowText(10).substr(4, 10), " GOOD bad ");
  EXPECT_EQ(k.host.screen().rowText(10).substr(21, 20), " Up Arrow to select ");

  // Nothing good: no invitation to select.
  k.ctx.band = k15;
  // With this contact both matching calls are worked on 20 metres, which leaves nothing to select.
  commit(k.log, "ZZ9AB", k20, kCw);
  k.ctx.band = k20;
  PartialCheck(k.ctx, "ZZ9", CheckKind::Prefix);
  EXPECT_EQ(k.host.screen().rowText(10).find("Up Arrow"), std::string::npos);

  // No logged call ends in "ZZ9", yet the window is still drawn with its new title.
  PartialCheck(k.ctx, "ZZ9", CheckKind::Suffix);
  EXPECT_EQ(k.title(), " Suffix - Z Z 9 ");
}

TEST(PartialCheck, EmptyTextOnlyBeeps) {
  Checker k;
  PartialCheck(k.ctx, "", CheckKind::Prefix);
  EXPECT_FALSE(k.host.tones.events.empty());
  // An untouched top row shows that no window was opened.
  EXPECT_EQ(k.host.screen().rowText(1), std::string(80, ' '));
}

// The whole list of the pair is walked: a call logged after many others of
// its first two letters is still found.
TEST(PartialCheck, CallLoggedLateInABusyPairIsFound) {
  Checker k;
  // The letters are derived from i % 26 and i / 26, so all 400 calls differ, from DL1AAX to
  // DL4JPX. Their digit stays within 1 to 4, so none of them can match "DL5Q".
  for (int i = 0; i < 400; ++i)
    commit(k.log,
           "DL" + std::to_string(1 + i % 4) + std::string(1, 'A' + i % 26) +
               std::string(1, 'A' + i / 26) + "X",
           k20, kCw);
  commit(k.log, "DL5QQQ", k15, kCw);
  PartialCheck(k.ctx, "DL5Q", CheckKind::Prefix);
  EXPECT_EQ(k.state.display, std::vector<std::string>{"DL5QQQ      1"});
}

TEST(PartialCheck, AtMost120MatchesAnd32Shown) {
  Checker k;
  for (int i = 0; i < 150; ++i)
    commit(k.log, "G3" + std::string(1, 'A' + i % 26) + std::string(1, 'A' + i / 26), k20, kCw);
  std::vector<std::string> matches;
  SearchLog(k.log, "G3", CheckKind::Prefix, matches);
  EXPECT_EQ(matches.size(), kMaxMatches);
  // A raw match is the padded call followed by a band digit and a mode digit, here '3' for k20 and
  // '0' for CW. The display lines carry a single worked-or-good digit instead.
  EXPECT_EQ(matches.front(), "G3AA        30");
  PartialCheck(k.ctx, "G3", CheckKind::Prefix);
  ASSERT_EQ(k.state.display.size(), kMaxShown);
  // The limit of 120 cuts the matches in logging order, before they are sorted for display. The
  // first 120 calls hold second letters A to E for G3A to G3P; uncut, G3A to G3T would have six
  // calls each and place 32 would show G3FB.
  EXPECT_EQ(k.cell(32), "g3gb");  // five calls each of G3A. to G3F., then G3GA, G3GB
}

TEST(ScpDatabase, BlockSplitsIntoCallsOnLowBytes) {
  // The explicit lengths in the cases are needed because a string built from a bare literal would
  // stop at its first zero byte. The second case shows that other control bytes separate calls
  // just as zero does.
  struct Case {
    std::string block;
    std::vector<std::string> calls;
  } cases[] = {
      {std::string("\0W1AW\0K1ABC\0", 12), {padded("W1AW"), padded("K1ABC")}},
      {std::string("\x05W1AW\x09K1ABC\x01", 12), {padded("W1AW"), padded("K1ABC")}},
      // The last byte never belongs to a callsign, nor does text before the first separator.
      {std::string("XX\0W1AWZ", 8), {padded("W1AW")}},
      {std::string("\0\0\0", 3), {}},
      {std::string("\0", 1), {}},
      {"", {}},
      // A piece beyond twelve characters (a damaged block) is cut.
      {std::string("\0ABCDEFGHIJKLMNOP\0", 18), {"ABCDEFGHIJKL"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ScpBlockCalls(c.block), c.calls);
}

TEST(ScpDatabase, FindsCallsHoldingTheFragmentFromTheRarestPair) {
  Checker k;
  k.database(databaseOf({"W1AW", "K1ABC", "DL1ABC", "G3XYZ", "K1AB/P"}));
  ScpDatabase db;
  ASSERT_TRUE(db.open("MASTER.DTA"));
  std::vector<std::string> m;
  // "1A" is held by four of the calls and "AB" by three, so the block of "AB" is the shorter one
  // to read. W1AW has "1A" but not the whole fragment and must not appear. Matches keep the order
  // of the block.
  EXPECT_EQ(db.search("1AB", m, 120), ScpDatabase::Search::Searched);
  EXPECT_EQ(m, (std::vector<std::string>{padded("K1ABC"), padded("DL1ABC"), padded("K1AB/P")}));
  m.clear();
  EXPECT_EQ(db.search("B/P", m, 120), ScpDatabase::Search::Searched);
  EXPECT_EQ(m, std::vector<std::string>{padded("K1AB/P")});
  m.clear();
  EXPECT_EQ(db.search("QQ", m, 120), ScpDatabase::Search::Searched);  // an empty block
  EXPECT_TRUE(m.empty());
  // Wildcards have no pair of their own; the other pairs still choose the block.
  EXPECT_EQ(db.search("??", m, 120), ScpDatabase::Search::NoBlock);
  // The pair "1A" selects a block, but the question mark is then compared as an ordinary
  // character, so not even W1AW matches.
  EXPECT_EQ(db.search("1A?", m, 120), ScpDatabase::Search::Searched);
  EXPECT_TRUE(m.empty());
  // Both K1ABC and K1AB/P hold this fragment; the limit of one stops the list after the first.
  EXPECT_EQ(db.search("K1A", m, 1), ScpDatabase::Search::Searched);
  EXPECT_EQ(m.size(), 1u);
}

TEST(PartialCheck, SuperPartialTitleAndTheDatabaseLimit) {
  Checker k;
  commit(k.log, "K1ABD", k20, kCw);
  // Enough calls with "K1" that its block passes the limit; "1A" stays small.
  std::vector<std::string> calls{"K1ABC", "DL1ABC"};
  // The third character runs from B to Y, so these calls add nothing to the block of "1A". Each
  // takes six bytes with its separator, which brings the block of "K1" to about 72,000 bytes.
  for (int i = 0; i < 12000; ++i)
    calls.push_back("K1" + std::string(1, 'B' + i % 24) + std::string(1, 'A' + i / 24 % 26) +
                    std::string(1, 'A' + i / 624));
  k.database(databaseOf(calls));
  k.ctx.autoSetting = 2;
  PartialCheck(k.ctx, "K1A", CheckKind::Prefix);
  EXPECT_EQ(k.title(), " Super Partial - K 1 A ");
  // K1ABD comes from the log and is worked; K1ABC comes from the database and is good. DL1ABC
  // shares the block of "1A" but does not contain "K1A".
  EXPECT_EQ(k.state.display, (std::vector<std::string>{"K1ABD       0", "K1ABC       1"}));
  PartialCheck(k.ctx, "K1", CheckKind::Prefix);  // the "K1" block is too large
  EXPECT_EQ(k.title(), " Prefix - K 1 ");
  EXPECT_EQ(k.state.display, std::vector<std::string>{"K1ABD       0"});
  // Without the setting or the one-shot flag the database is left alone.
  k.ctx.autoSetting = 1;
  PartialCheck(k.ctx, "K1A", CheckKind::Prefix);
  EXPECT_EQ(k.title(), " Prefix - K 1 A ");
  k.state.oneShot = true;
  PartialCheck(k.ctx, "K1A", CheckKind::Prefix);
  EXPECT_EQ(k.title(), " Super Partial - K 1 A ");
}

// More database calls than the window has places: the calls of the log are
// listed first (a call in both, once, as the log's), the database's after.
TEST(PartialCheck, TheLogsCallsComeBeforeTheDatabases) {
  Checker k;
  commit(k.log, "G4YUL", k20, kCw);
  commit(k.log, "G4ZZZ", k15, kCw);
  std::vector<std::string> calls{"G4YUL"};
  // Makes G4AA to G4AZ and then G4BA to G4BN. The two logged calls leave 30 of the 32 places, so
  // the last one shown is the thirtieth of these, G4BD.
  for (int i = 0; i < 40; ++i)
    calls.push_back("G4" + std::string(1, 'A' + i / 26) + std::string(1, 'A' + i % 26));
  k.database(databaseOf(calls));
  k.ctx.autoSetting = 2;
  PartialCheck(k.ctx, "G4", CheckKind::Prefix);
  EXPECT_EQ(k.title(), " Super Partial - G 4 ");
  ASSERT_EQ(k.state.display.size(), kMaxShown);
  EXPECT_EQ(k.state.display[0], "G4YUL       0");
  EXPECT_EQ(k.state.display[1], "G4ZZZ       1");
  EXPECT_EQ(k.state.display[2], "G4AA        1");
  EXPECT_EQ(k.state.display[31], "G4BD        1");
  EXPECT_EQ(k.cell(1), "g4yul");
  EXPECT_EQ(k.cell(2), "G4ZZZ");
}

TEST(PartialCheck, MissingDatabaseShowsItsMessageAndTheLogMatches) {
  Checker k;
  commit(k.log, "K1ABD", k20, kCw);
  // No database file was written, so this request has to fail. The flag is cleared all the same,
  // and the search falls back to the log under the plain title.
  k.state.oneShot = true;
  PartialCheck(k.ctx, "K1A", CheckKind::Prefix);
  EXPECT_EQ(k.host.screen().rowText(25).substr(0, 23), " MASTER.DTA not found. ");
  EXPECT_TRUE(k.state.databaseMissing);
  EXPECT_FALSE(k.state.oneShot);
  EXPECT_EQ(k.title(), " Prefix - K 1 A ");
  EXPECT_EQ(k.state.display, std::vector<std::string>{"K1ABD       0"});
}

// Damaged files: an index pointing past the end, a block ending before it
// starts, a file shorter than its index, nonsense blocks. Nothing is found
// or nonsense is listed; nothing crashes.
TEST(ScpDatabase, DamagedFilesFindNothingOrNonsenseButNeverCrash) {
  const std::string good = databaseOf({"W1AW", "K1ABC"});
  // Overwrites the three value bytes of one index entry in a copy of the good file. The entry of a
  // pair is the start of its block and also the end of the block before it, so changing w1 + 1
  // moves the end of "W1".
  auto withEntry = [&](int pair, std::uint32_t value) {
    std::string b = good;
    for (int i = 0; i < 3; ++i)
      b[static_cast<size_t>(pair * 4 + i)] = static_cast<char>(value >> (8 * i));
    return b;
  };
  const int w1 = 22 * 37 + 27;  // "W1"
  // Cutting at 3000 bytes removes the entry of "W1", which starts at 841 * 4 = 3364. Cutting five
  // bytes from the end harms only the last block, that of "1A"; "W1" is still whole, but the
  // search for "W1A" is expected to fail because it uses both pairs.
  struct Case {
    const char* what;
    std::string bytes;
    ScpDatabase::Search expected;
  } cases[] = {
      {"index past the end", withEntry(w1 + 1, 0xFFFFFF), ScpDatabase::Search::Failed},
      {"block ending before it starts", withEntry(w1, 0xFFFFF0), ScpDatabase::Search::Failed},
      {"truncated inside the index", good.substr(0, 3000), ScpDatabase::Search::Failed},
      {"truncated inside the blocks", good.substr(0, good.size() - 5), ScpDatabase::Search::Failed},
      {"empty file", "", ScpDatabase::Search::Failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    dir.write("MASTER.DTA", c.bytes);
    ScpDatabase db;
    // Opening succeeds even for an empty file; the damage is reported by search.
    ASSERT_TRUE(db.open("MASTER.DTA"));
    std::vector<std::string> m;
    EXPECT_EQ(db.search("W1A", m, 120), c.expected);
    EXPECT_TRUE(m.empty());
  }
}

TEST(ScpDatabase, RandomFilesAndFragmentsNeverCrash) {
  // The fixed seed makes each run use the same files and fragments, so a failure can be repeated.
  std::mt19937 random(20260722);
  const std::string good = databaseOf({"W1AW", "K1ABC", "DL1ABC", "G3XYZ", "VP2V/W1AW"});
  // Besides valid characters this has wildcards, a blank, a lower-case letter, a control byte and
  // a byte above ASCII, to reach pairs that have no number in the index.
  const std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/?* a\x01\xff";
  test::TempDir dir;
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    switch (round % 3) {
      case 0:  // pure noise of any length
        bytes.resize(random() % 8000);
        for (char& c : bytes) c = static_cast<char>(random());
        break;
      case 1:  // the good file with bytes changed here and there
        bytes = good;
        for (int i = 0; i < 20; ++i) bytes[random() % bytes.size()] = static_cast<char>(random());
        break;
      default:  // the good file cut anywhere
        bytes = good.substr(0, random() % good.size());
    }
    dir.write("MASTER.DTA", bytes);
    ScpDatabase db;
    ASSERT_TRUE(db.open("MASTER.DTA"));
    for (int f = 0; f < 5; ++f) {
      std::string fragment(1 + random() % 8, ' ');
      for (char& c : fragment) c = chars[random() % chars.size()];
      std::vector<std::string> m;
      // The result is ignored because a damaged file may fail, find nothing or list nonsense. What
      // must hold is the limit on matches, the width of twelve and the presence of the fragment in
      // each listed call.
      db.search(fragment, m, kMaxMatches);
      ASSERT_LE(m.size(), kMaxMatches);
      for (const std::string& call : m) {
        EXPECT_EQ(call.size(), 12u);
        EXPECT_NE(call.find(fragment), std::string::npos);
      }
    }
  }
}

// The shipped database: well-known calls by a fragment of each, and every
// block within the limit the search reads.
TEST(ScpDatabase, ShippedDatabaseFindsWellKnownCalls) {
  ScpDatabase db;
  ASSERT_TRUE(db.open((test::dataDir() / "MASTER.DTA").string()));
  struct Case {
    const char* fragment;
    const char* call;
  } cases[] = {{"W1A", "W1AW"}, {"3LR", "K3LR"}, {"2BH", "OH2BH"}, {"4BU", "G4BUO"},
               {"J2T", "PJ2T"}, {"9A1", "9A1A"}, {"N3A", "CN3A"},  {"1TTT", "K1TTT"}};
  for (const Case& c : cases) {
    std::vector<std::string> m;
    // The limit is set far above the usual 120 so that a well-known call late in its block is not
    // cut off.
    EXPECT_EQ(db.search(c.fragment, m, 100000), ScpDatabase::Search::Searched) << c.fragment;
    EXPECT_NE(std::find(m.begin(), m.end(), padded(c.call)), m.end()) << c.fragment;
    for (const std::string& call : m) EXPECT_NE(call.find(c.fragment), std::string::npos);
  }
  std::int64_t largest = 0;
  // Walks all pairs, not just those of the fragments above, since one oversized block would make
  // searches that depend on it fall back to the log.
  for (int pair = 0; pair < kScpPairs; ++pair) {
    std::int64_t start = 0, size = 0;
    ASSERT_TRUE(db.block(pair, start, size)) << pair;
    largest = std::max(largest, size);
  }
  EXPECT_LE(largest, kScpBlockLimit);
  EXPECT_GT(largest, 2400);  // the old limit would have shut most fragments out
}

}  // namespace
}  // namespace qz
