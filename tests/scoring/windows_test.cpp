/*
 * Builds small logs QSO by QSO, draws the score, multiplier, island, station and log windows from
 * them, and compares the text and colours of single screen cells with hand-computed values. The
 * order within a test matters: commits come first, a window is drawn from the log as it then
 * stands, and the cells are read afterwards. Where blanks matter, the screen is filled with a
 * visible character beforehand, so a blank that was written differs from a cell left alone.
 * Key-driven lists take their keys from a queue filled before the call, and refusals are
 * recognised by a false return together with a recorded tone.
 */
#include "scoring/windows.h"

#include <gtest/gtest.h>

#include "core/qso_record.h"
#include "scoring/dupe_engine.h"
#include "scoring/log_record.h"
#include "support/qso_entries.h"
#include "support/test_host.h"

namespace qz {
namespace {

constexpr int kCw = 1, kSsb = 2;
// Bands are numbered in the order the windows list them, so in the multiplier, island and station
// windows band b stands on row 4 + b: 20 m is 3 and is read from row 7.
constexpr int k10 = 1, k15 = 2, k20 = 3, k40 = 4, k80 = 5;

const OwnStation kOwn{"DL1AAA", "", "EU:DL"};
// T 7, W 1, log 11, titles 4: every role has its own colour pair.
const WindowColours kColours{};

const std::string kDot(1, static_cast<char>(250));
const std::string kFace(1, static_cast<char>(2));

std::string blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

// Commits a QSO as the logging loop does: dupe check, multiplier test, commit.
void commit(ContestLog& log, const std::string& call, int band, int mode,
            const std::string& iota = "", const std::string& serial = "0012",
            const std::string& time = "093000") {
  QsoEntry e = test::entryOf(call, band, mode);
  e.time = time;
  // The report length follows the mode, three digits for CW and two otherwise, which the fixed
  // columns of the log and station windows have to allow for.
  e.rstRcvd = mode == kCw ? "579" : "57";
  e.serial = serial;
  e.iota = iota;
  test::commitAsLogged(log, e, kOwn);
}

// Fills the screen so that every cell a window writes or blanks can be told apart.
void litter(Screen& s) {
  for (int r = 1; r <= kRows; ++r) s.put(r, 1, std::string(kCols, 'x'), 3, 5);
}

// The name lookup handed to IotaWin. It knows the full five-character reference, so a name
// appearing for the input EU5 also shows that the reference was completed before the lookup.
std::string islandName(const std::string& ref) { return ref == "EU005" ? "Isle of Test" : ""; }

// GoogleTest constructs a new fixture for each test, so the log starts empty and no window drawn
// by one test is left for the next.
class Windows : public ::testing::Test {
 protected:
  test::TestHost host;
  ContestLog log;
  // Refers to the screen owned by host, so it must stay declared after host: members are
  // initialised in the order of their declaration.
  Screen& s = host.screen();
};

// ---- score window -------------------------------------------------------

TEST_F(Windows, ScoreWindowOfAnEmptyLogShowsBlanksAndScoreZero) {
  litter(s);
  ScoreWin(s, log, kColours, k20, kBothModes);
  // The cast is needed where char is signed: code 201 would otherwise be compared as -55.
  EXPECT_EQ(static_cast<unsigned char>(s.cell(1, 1).ch), 201);
  EXPECT_EQ(s.text(1, 8, 30), kScoreTitle);  // 1 + (44 - 30) / 2
  EXPECT_EQ(s.text(3, 2, 42), " Band    10   15   20   40   80       All ");
  EXPECT_EQ(s.cell(3, 2).fg, 4);
  EXPECT_EQ(s.cell(3, 2).bg, 7);
  // The current band's label stands out: bright on the text colour.
  EXPECT_EQ(s.text(3, 20, 3), " 20");
  EXPECT_EQ(s.cell(3, 21).fg, 15);
  EXPECT_EQ(s.cell(3, 21).bg, 7);
  // Counts of zero are left blank rather than printed as 0. The inside of the row is a 5-character
  // label, five band fields of 5, a 5-wide gap and a 5-wide total: 40 characters, columns 3 to 42.
  EXPECT_EQ(s.text(5, 3, 40), "QSOs " + std::string(35, ' '));
  EXPECT_EQ(s.text(6, 3, 40), "Dupes" + std::string(35, ' '));
  EXPECT_EQ(s.text(7, 3, 40), "Mults" + std::string(35, ' '));
  // The score is the one figure that does print its zero. It is right-aligned in 8 characters: 17
  // + 8 + 7 characters of text fill columns 3 to 34, so the number has columns 35 to 42.
  EXPECT_EQ(s.text(9, 3, 40), "RSGB IOTA Contest" + blanks(8) + " Score:" + "       0");
  EXPECT_EQ(s.cell(9, 3).fg, 15);
  EXPECT_EQ(s.cell(9, 8).fg, 7);
  EXPECT_EQ(s.cell(9, 42).fg, 15);
  // Beside and below the window the screen text colours take over.
  for (int row = 1; row <= 10; ++row) {
    EXPECT_EQ(s.text(row, 45, 1), " ") << row;
    EXPECT_EQ(s.cell(row, 45).bg, 0);
  }
  // The strip below starts one column in from the left edge and ends at column 45, under the strip
  // beside the window. The x cells at columns 1 and 46 show that nothing outside it is touched.
  EXPECT_EQ(s.text(11, 2, 44), std::string(44, ' '));
  EXPECT_EQ(s.text(11, 1, 1), "x");
  EXPECT_EQ(s.text(11, 46, 1), "x");
}

TEST_F(Windows, ScoreWindowWithoutMultipliersScoresThePointsTotal) {
  for (int i = 0; i < 12; ++i) commit(log, "G" + std::to_string(i) + "AA", i < 9 ? k20 : k15, kCw);
  ScoreWin(s, log, kColours, k20, kBothModes);
  // 12 QSOs without a reference at 5 points each. Multiplying by 0 multipliers would give 0, so
  // the points total itself stands as the score until there is a multiplier.
  EXPECT_EQ(log.totals.points, 60);
  EXPECT_EQ(s.text(9, 35, 8), "      60");
  EXPECT_EQ(s.text(5, 3, 40), "QSOs " + blanks(5) + "    3" + "    9" + blanks(15) + "   12");
  EXPECT_EQ(s.cell(5, 21).fg, 15);  // the current band (20 m)
  EXPECT_EQ(s.cell(5, 16).fg, 7);   // another band
  EXPECT_EQ(s.cell(5, 42).fg, 15);  // the total

  // Set directly, because the window reads the running totals and does not recount the records.
  log.totals.points = -5;  // a negative total scores 0
  ScoreWin(s, log, kColours, k20, kBothModes);
  EXPECT_EQ(s.text(9, 35, 8), "       0");
}

TEST_F(Windows, ScoreWindowShowsDupesAndMultsOrTheModeRowsOfTheView) {
  // EU005 on 20 m is a multiplier once for CW and once for SSB. With OC012 and NA001 on 80 m CW
  // that makes 4; the dupe adds neither points nor a multiplier.
  commit(log, "ZZ9ZZ", k20, kCw, "EU005");
  commit(log, "ZZ9ZZ/P", k20, kCw, "EU005");  // dupe
  commit(log, "ZZ8ZZ", k20, kSsb, "EU005");
  commit(log, "ZZ7ZZ", k80, kCw, "OC012");
  commit(log, "ZZ6ZZ", k80, kCw, "NA001");

  ScoreWin(s, log, kColours, k20, kBothModes);
  EXPECT_EQ(s.text(6, 3, 40), "Dupes" + blanks(10) + "    1" + blanks(15) + "    1");
  EXPECT_EQ(s.text(7, 3, 40),
            "Mults" + blanks(10) + "    2" + blanks(5) + "    2" + blanks(5) + "    4");
  // 4 multipliers times 4 x 15 points.
  EXPECT_EQ(s.text(9, 35, 8), "     240");

  // In a single-mode view rows 6 and 7 both become multiplier rows, CW above SSB, and the dupe
  // count disappears. Both modes are shown whichever view is chosen; the view decides which label
  // is highlighted. The label sits in the gap field, columns 33 to 37, so column 36 falls inside
  // both CW and SSB.
  ScoreWin(s, log, kColours, k20, kCwView);
  EXPECT_EQ(s.text(6, 3, 40),
            "Mults" + blanks(10) + "    1" + blanks(5) + "    2" + "   CW" + "    3");
  EXPECT_EQ(s.text(7, 3, 40), blanks(15) + "    1" + blanks(10) + "  SSB" + "    1");
  EXPECT_EQ(s.cell(6, 36).fg, 11);  // the view's label
  EXPECT_EQ(s.cell(7, 36).fg, 7);

  ScoreWin(s, log, kColours, k20, kSsbView);
  EXPECT_EQ(s.cell(6, 36).fg, 7);
  EXPECT_EQ(s.cell(7, 36).fg, 11);
}

TEST_F(Windows, F3CyclesTheMultiplierViews) {
  int view = kBothModes;
  view = NextMultView(view);
  EXPECT_EQ(view, kCwView);
  view = NextMultView(view);
  EXPECT_EQ(view, kSsbView);
  view = NextMultView(view);
  EXPECT_EQ(view, kBothModes);
}

TEST_F(Windows, ClosingScoreWindowStandsAtColumn17AndKeepsRowOneBeside) {
  litter(s);
  // The closing form is the same window moved 16 columns to the right: the corner goes from 1 to
  // 17 and the strip beside it from 45 to 61. Row 1 of that strip is left as it was.
  ScoreWin(s, log, kColours, k10, kBothModes, true);
  EXPECT_EQ(static_cast<unsigned char>(s.cell(1, 17).ch), 201);
  EXPECT_EQ(s.text(1, 16, 1), "x");
  EXPECT_EQ(s.text(1, 61, 1), "x");  // from row 2 only
  EXPECT_EQ(s.text(2, 61, 1), " ");
  EXPECT_EQ(s.text(11, 18, 44), std::string(44, ' '));
  EXPECT_EQ(s.text(11, 17, 1), "x");
}

// ---- multiplier window --------------------------------------------------

TEST_F(Windows, MultiplierWindowCountsByContinentBandAndView) {
  commit(log, "ZZ9ZZ", k20, kCw, "EU005");
  commit(log, "ZZ8ZZ", k20, kSsb, "EU005");
  commit(log, "ZZ7ZZ", k40, kCw, "SA010");

  MultWin(s, log, kColours, kBothModes);
  EXPECT_EQ(s.text(1, 57, 13), " Multipliers ");  // 46 + (35 - 13) / 2
  // Each row is a 4-character band label followed by seven 4-wide continent fields, right-aligned,
  // and one blank. Continent n therefore ends at column 50 + 4n: AF at 54, EU at 66, SA at 78.
  EXPECT_EQ(s.text(3, 47, 33), "      AF  AN  AS  EU  NA  OC  SA ");
  EXPECT_EQ(s.cell(3, 47).bg, 7);
  EXPECT_EQ(s.text(5, 47, 4), " 10m");
  EXPECT_EQ(s.cell(5, 48).fg, 15);
  EXPECT_EQ(s.cell(5, 50).fg, 7);
  // Row 7 is 20 m; EU is the fourth continent (columns 63 to 66).
  EXPECT_EQ(s.text(7, 47, 33), " 20m" + std::string(12, ' ') + "   2" + std::string(13, ' '));
  EXPECT_EQ(s.text(8, 71, 8), std::string(4, ' ') + "   1");  // 40 m: OC blank, SA 1

  MultWin(s, log, kColours, kCwView);
  // A 16-character title leaves 19 of the 35 columns free. Half of that, 9.5, is rounded to 10,
  // which gives column 56; the 17-character SSB title divides evenly and starts at 55.
  EXPECT_EQ(s.text(1, 56, 16), " CW Multipliers ");
  EXPECT_EQ(s.text(7, 63, 4), "   1");

  MultWin(s, log, kColours, kSsbView);
  EXPECT_EQ(s.text(1, 55, 17), " SSB Multipliers ");
  EXPECT_EQ(s.text(7, 63, 4), "   1");
  // SA010 was worked on CW, so its 40 m count vanishes from the SSB view instead of turning into
  // 0.
  EXPECT_EQ(s.text(8, 75, 4), "    ");
}

// ---- IOTA status window -------------------------------------------------

TEST_F(Windows, IotaWindowShowsNeededAndWorkedBandsForBothModes) {
  commit(log, "ZZ9ZZ", k20, kCw, "EU005");
  commit(log, "ZZ8ZZ", k15, kSsb, "EU005");
  litter(s);
  // The reference is given short and padded to EU005, as the title shows. The assertion stops the
  // test on a refusal, since the checks below would then read cells the window had not drawn.
  ASSERT_TRUE(IotaWin(host, log, kColours, "EU5", k20, {"MIX", "S"}, islandName, true));
  EXPECT_EQ(s.text(1, 57, 13), "    EU005    ");
  // "Isle of Test" (12) centred in 33: p = 10.5 -> 10, so 11 blanks before.
  EXPECT_EQ(s.text(3, 47, 33), std::string(11, ' ') + "Isle of Test" + std::string(10, ' '));
  EXPECT_EQ(s.cell(3, 58).fg, 4);
  EXPECT_EQ(s.text(4, 47, 33), std::string(9, ' ') + "CW          SSB" + std::string(9, ' '));
  EXPECT_EQ(s.cell(4, 56).fg, 15);
  // The CW field takes columns 55 to 60 and the SSB field columns 67 to 72. The two QSOs differ in
  // band and mode, so a mix-up of either would put an OK in the wrong place.
  EXPECT_EQ(s.text(5, 47, 30), " 10m    Needed      Needed    ");
  EXPECT_EQ(s.text(6, 47, 30), " 15m    Needed       OK       ");
  EXPECT_EQ(s.text(7, 47, 30), " 20m     OK         Needed    ");
  EXPECT_EQ(s.cell(7, 56).fg, 11);  // the current band
  EXPECT_EQ(s.cell(5, 56).fg, 7);
  EXPECT_TRUE(host.tones.events.empty());
}

TEST_F(Windows, IotaWindowForOneModeShowsOnlyThatMode) {
  commit(log, "ZZ9ZZ", k20, kCw, "EU005");
  commit(log, "ZZ8ZZ", k10, kSsb, "EU005");
  ASSERT_TRUE(IotaWin(host, log, kColours, "EU005", k20, {"SSB", "S"}, islandName, true));
  EXPECT_EQ(s.text(4, 47, 33), std::string(9, ' ') + "SSB" + std::string(21, ' '));
  EXPECT_EQ(s.text(5, 55, 6), " OK   ");
  // EU005 has been worked on 20 m, but on CW. With SSB as the single mode its field moves to the
  // first position, columns 55 to 60, and shows the SSB state.
  EXPECT_EQ(s.text(7, 55, 6), "Needed");
  // A multi-operator station sees both modes whatever its mode category.
  ASSERT_TRUE(IotaWin(host, log, kColours, "EU005", k20, {"SSB", "M"}, islandName, true));
  EXPECT_EQ(s.text(7, 47, 30), " 20m     OK         Needed    ");
  // No highlight of the current band on a monochrome screen.
  WindowColours mono = windowColoursOf(kMonochromeColours, true);
  ASSERT_TRUE(IotaWin(host, log, mono, "EU005", k20, {"CW", "S"}, islandName, true));
  EXPECT_EQ(s.cell(7, 56).fg, 7);
}

TEST_F(Windows, IotaWindowCentresTheNameWithHalvesToEven) {
  // The blanks left over from 33 are halved, a half rounds to the even number, and that count goes
  // behind the name; the rest goes in front. AB leaves 31: 15.5 becomes 16 behind, 15 in front.
  // ABCD leaves 29: 14.5 becomes 14 behind, again 15 in front. Trailing blanks are not part of the
  // name, so the third-from-last rule is the same for a padded A: 32 left, 16 in front.
  struct Case {
    const char* name;
    int before;
  } cases[] = {{"AB", 15}, {"ABC", 15}, {"ABCD", 15}, {"", 33}, {"A  ", 16}};
  for (const auto& c : cases) {
    auto name = [&](const std::string&) { return std::string(c.name); };
    ASSERT_TRUE(IotaWin(host, log, kColours, "AF001", k10, {}, name, true));
    std::string row = s.text(3, 47, 33);
    // An entirely blank row has no first character to find, so it is counted as 33 blanks, the
    // full inside width.
    EXPECT_EQ(row.find_first_not_of(' ') == std::string::npos ? 33 : row.find_first_not_of(' '),
              static_cast<size_t>(c.before))
        << c.name;
  }
}

TEST_F(Windows, IotaWindowRefusesBadReferencesAndIgnoresBlankOnes) {
  litter(s);
  // One reference for each way to fail: an unknown continent, a letter among the digits, and
  // island number 0.
  for (const char* ref : {"XX123", "EU0A5", "EU000"}) {
    // Cleared on each pass, so that every reference has to sound a tone of its own.
    host.tones.events.clear();
    EXPECT_FALSE(IotaWin(host, log, kColours, ref, k20, {}, islandName, true)) << ref;
    EXPECT_FALSE(host.tones.events.empty()) << ref;
  }
  host.tones.events.clear();
  EXPECT_FALSE(IotaWin(host, log, kColours, "     ", k20, {}, islandName, true));
  EXPECT_FALSE(IotaWin(host, log, kColours, "", k20, {}, islandName, true));
  EXPECT_FALSE(IotaWin(host, log, kColours, "EU", k20, {}, islandName, true));  // never 5 long
  EXPECT_TRUE(host.tones.events.empty());
  // Still the filler: neither the refused nor the ignored references have drawn over the top row
  // of the window.
  EXPECT_EQ(s.text(1, 46, 35), std::string(35, 'x'));
  // The project's island numbers go up to 999.
  EXPECT_TRUE(IotaWin(host, log, kColours, "OC999", k20, {}, islandName, true));
}

// ---- station window -----------------------------------------------------

TEST_F(Windows, StationWindowListsTheLastQsoOnEachBand) {
  commit(log, "ZZ9ZZ", k20, kCw, "EU005", "0007", "091500");
  commit(log, "G4XYZ", k20, kCw);
  commit(log, "ZZ9ZZ", k15, kSsb, "EU005", "0123", "101000");
  commit(log, "ZZ9ZZ/P", k20, kCw, "EU005", "0031", "111100");  // a dupe of QSO 1
  // ZZ9ZZ has two QSOs on 20 m, numbers 1 and 4, and the later one is listed although it is a dupe
  // logged as ZZ9ZZ/P. QSO 2 belongs to another station on the same band and must not appear.
  ASSERT_TRUE(StationWin(host, log, kColours, "ZZ9ZZ", true));
  EXPECT_EQ(s.text(1, 58, 11), " Z Z 9 Z Z ");
  EXPECT_EQ(s.text(3, 47, 33), " Band Time  QSO  RST Srl IOTA    ");
  EXPECT_EQ(s.text(5, 47, 33), " 10m" + blanks(29));
  // The stored four-digit serial loses its leading zero here: 0123 is shown as 123, and 0031 below
  // as 031.
  EXPECT_EQ(s.text(6, 47, 33), " 15m 10:10  003  57  123 EU005 M ");
  EXPECT_EQ(s.text(7, 47, 33), " 20m 11:11  004  579 031 EU005 D ");
  EXPECT_TRUE(host.tones.events.empty());
}

TEST_F(Windows, StationWindowFindsCallFormsFiledInAnotherBucket) {
  // The same station, once with the area prefix written in front and once behind.
  commit(log, "OH0/DL1ABC", k20, kCw, "EU002", "0005", "080000");
  commit(log, "DL1ABC/OH0", k15, kCw, "EU002", "0006", "090000");
  // Asked for under one form, the window has to show both QSOs; the 20 m line comes from the one
  // logged with the prefix in front.
  ASSERT_TRUE(StationWin(host, log, kColours, "DL1ABC/OH0", true));
  EXPECT_EQ(s.text(6, 47, 9), " 15m 09:0");
  EXPECT_EQ(s.text(7, 47, 9), " 20m 08:0");
}

TEST_F(Windows, StationWindowNeedsThreeCharacters) {
  litter(s);
  EXPECT_FALSE(StationWin(host, log, kColours, "ZZ", true));
  EXPECT_FALSE(host.tones.events.empty());
  // The length is checked before drawing, so the top row keeps its filler.
  EXPECT_EQ(s.text(1, 46, 35), std::string(35, 'x'));
}

// ---- island lists -------------------------------------------------------

TEST_F(Windows, IotaListSymbolsFollowTheModeCategory) {
  commit(log, "ZZ9ZZ", k20, kCw, "EU005");
  commit(log, "ZZ8ZZ", k10, kCw, "EU007");
  commit(log, "ZZ7ZZ", k10, kSsb, "EU007");
  commit(log, "ZZ6ZZ", k80, kSsb, "EU007");

  // The page number is the continent's place in the order of the multiplier window: 3 is Asia, 4
  // Europe, 7 South America.
  drawIotaPage(s, log, kColours, "MIX", 4);
  EXPECT_EQ(s.text(1, 19, 44), "   IOTA Multipliers, 10m to 80m  - Europe   ");
  EXPECT_EQ(s.text(2, 6, 68), kDot + " = Not Worked    C = Worked CW    S = Worked SSB    " +
                                  kFace + " = Worked both");
  EXPECT_EQ(s.text(4, 4, 12), "EU005  " + kDot + kDot + "C" + kDot + kDot);
  // One symbol per band from 10 m to 80 m. On 10 m the island was worked in both modes and gets
  // the face; on 80 m on SSB alone, hence the S.
  EXPECT_EQ(s.text(5, 4, 12), "EU007  " + kFace + kDot + kDot + kDot + "S");
  EXPECT_EQ(s.cell(4, 4).fg, 15);
  EXPECT_EQ(s.cell(4, 11).fg, 7);
  EXPECT_EQ(s.text(6, 4, 12), std::string(12, ' '));
  EXPECT_EQ(s.text(23, 15, 52), "  Page Up, Page Down, or any other key to continue  ");

  drawIotaPage(s, log, kColours, "CW", 4);
  EXPECT_EQ(s.text(2, 27, 27), kDot + " = Not Worked   " + kFace + " = Worked");
  EXPECT_EQ(s.text(4, 4, 12), "EU005  " + kDot + kDot + kFace + kDot + kDot);
  // With a single-mode category a QSO in either mode marks the band as worked: EU007 on 80 m was
  // worked on SSB and still shows the face under CW.
  EXPECT_EQ(s.text(5, 4, 12), "EU007  " + kFace + kDot + kDot + kDot + kFace);
}

TEST_F(Windows, IotaListFillsFiveColumnsThenWritesOverTheFirst) {
  // Rows 4 to 22 give 19 places per column, and five columns 16 apart give 95. The 96 references
  // are one more than fit, and each call differs so that none of the QSOs is a dupe.
  for (int n = 1; n <= 96; ++n) {
    char ref[8];
    std::snprintf(ref, sizeof ref, "AS%03d", n * 10);  // up to AS960
    commit(log, "ZZ" + std::to_string(n) + "A", k40, kCw, ref);
  }
  drawIotaPage(s, log, kColours, "MIX", 3);
  EXPECT_EQ(s.text(22, 4, 5), "AS190");   // the 19th entry ends the first column
  EXPECT_EQ(s.text(4, 20, 5), "AS200");   // the 20th starts the second
  EXPECT_EQ(s.text(22, 68, 5), "AS950");  // the 95th ends the fifth
  EXPECT_EQ(s.text(4, 4, 5), "AS960");    // the 96th writes over the 1st
  // Just the first place is overwritten; the second entry of the page stays where it was.
  EXPECT_EQ(s.text(5, 4, 5), "AS020");
}

TEST_F(Windows, IotaListPagesThroughContinentsAndKeepsItsPage) {
  commit(log, "ZZ9ZZ", k20, kCw, "SA001");
  int page = 1;
  // PgUp from Africa wraps to South America, F4 wraps on to Africa, then two PgDn.
  host.pressExtended(scan::PgUp).pressExtended(scan::F1 + 3);
  host.pressExtended(scan::PgDn).pressExtended(scan::PgDn).type("x");
  // Starting from page 1 the queued keys lead to 7, 1, 2 and 3. The x is no paging key, so it
  // closes the list and is returned to the caller.
  Key closing = IotaList(host, log, kColours, "MIX", page);
  EXPECT_EQ(closing, Key::character('x'));
  // The list has read every queued key, the closing one included.
  EXPECT_EQ(host.keysLeft(), 0u);
  EXPECT_EQ(page, 3);
  EXPECT_EQ(s.text(1, 20, 42), "   IOTA Multipliers, 10m to 80m  - Asia   ");

  // The page persists: the next opening starts on Asia, and F5 closes this list.
  host.pressExtended(scan::PgUp).pressExtended(scan::PgUp).pressExtended(scan::PgUp);
  host.pressExtended(scan::F1 + 4);
  // From page 3 the three PgUp keys lead to 2, 1 and round to 7. The page is passed by reference,
  // so both the wrap and the start on Asia outlive the calls.
  EXPECT_EQ(IotaList(host, log, kColours, "MIX", page), Key::extended(scan::F1 + 4));
  EXPECT_EQ(page, 7);
  EXPECT_EQ(s.text(4, 4, 5), "SA001");
}

TEST_F(Windows, BandListStartsAtTheCurrentBandAndWraps) {
  commit(log, "ZZ9ZZ", k20, kCw, "EU005");
  commit(log, "ZZ8ZZ", k20, kSsb, "AF010");
  commit(log, "ZZ7ZZ", k15, kSsb, "NA001");
  commit(log, "ZZ6ZZ", k20, kSsb, "EU005");

  drawBandPage(s, log, kColours, "MIX", k20);
  EXPECT_EQ(s.text(1, 25, 32), " IOTA Multipliers worked on 20m ");
  EXPECT_EQ(s.text(4, 4, 7), "AF010 S");
  // EU005 was worked on 20 m by two stations, one on CW and one on SSB; together they make the
  // both-modes symbol.
  EXPECT_EQ(s.text(5, 4, 7), "EU005 " + kFace);
  EXPECT_EQ(s.text(6, 4, 7), std::string(7, ' '));  // NA001 is on 15 m only
  EXPECT_EQ(s.cell(4, 4).fg, 15);

  // 80 m is before 10 m; F5 and PgDn go on from there.
  host.pressExtended(scan::PgUp).pressExtended(scan::PgUp).pressExtended(scan::F1 + 4);
  host.press(Key::character(chr::Esc));
  // From 15 m the two PgUp keys lead to 10 m and round to 80 m, and F5 wraps forward to 10 m
  // again. In this list F5 pages on, while the continent list closes on it.
  Key closing = BandList(host, log, kColours, "SSB", k15);
  EXPECT_EQ(closing, Key::character(chr::Esc));
  EXPECT_EQ(s.text(1, 25, 32), " IOTA Multipliers worked on 10m ");
}

// ---- log window ---------------------------------------------------------

TEST_F(Windows, LogWindowAtTheStartShowsBlankLinesAboveQsoOne) {
  litter(s);
  LogWinState state;
  LogWin(host, log, kColours, true, state, logkey::Redraw, true);
  // A line without a QSO is blanked for 36 columns, so column 37 keeps its filler. Rows 16 to 21
  // are the six lines of the window.
  for (int row = 16; row <= 21; ++row) EXPECT_EQ(s.text(row, 1, 37), std::string(36, ' ') + "x");

  commit(log, "ZZ9ZZ", k20, kCw, "EU005", "0012", "093000");
  LogWin(host, log, kColours, true, state, logkey::End, true);
  for (int row = 16; row <= 20; ++row) EXPECT_EQ(s.text(row, 1, 36), std::string(36, ' '));
  // The newest QSO stands on the bottom line, and the lines above it stay blank until the log has
  // six.
  EXPECT_EQ(s.text(21, 1, 50), " 20m 09:30  001  ZZ9ZZ        579  012 EU005 Mult ");
  EXPECT_EQ(s.cell(21, 2).fg, 11);
  EXPECT_EQ(s.cell(21, 2).bg, 0);
  EXPECT_EQ(state.bottom(), 1);
}

TEST_F(Windows, LogLineFollowsTheReportStyleColumns) {
  commit(log, "ZZ9ZZ", k80, kSsb, "", "0000");
  commit(log, "ZZ9ZZ", k80, kSsb, "", "1234");
  // Starts as false so that the check after the call proves logLine has set it.
  bool bandOk = false;
  EXPECT_EQ(logLine(log.record(1), false, bandOk),
            " 80m 09:30  001  ZZ9ZZ        59  57  " + blanks(16));  // serial 0 left out
  EXPECT_TRUE(bandOk);
  // With the second argument true the line holds one report instead of two, and the serial starts
  // directly after it. A serial of 1000 or more keeps its four digits.
  EXPECT_EQ(logLine(log.record(2), true, bandOk),
            " 80m 09:30  002  ZZ9ZZ        57  1234" + blanks(7) + "Dupe ");
  std::string record = log.record(1);
  record[32] = 'A';  // a serial that is not all digits is shown as stored
  EXPECT_EQ(logLine(record, true, bandOk).substr(34, 4), "A000");
}

TEST_F(Windows, LogWindowScrollsByKeyCodesWithinTheLog) {
  for (int i = 1; i <= 100; ++i) commit(log, "G" + std::to_string(i) + "AB", k20, kCw);
  LogWinState state;
  // PgUp and PgDn move by the 6 visible lines, Home and End by 50. The bottom line is held between
  // 6 and the number of QSOs: 44 - 50 stops at 6, and 62 + 50 stops at 100.
  struct Step {
    int key;
    int bottom;
  } steps[] = {
      {logkey::Redraw, 100}, {logkey::PgUp, 94}, {logkey::Home, 44},
      {logkey::Home, 6},     {logkey::PgUp, 6},  {logkey::PgDn, 12},
      {logkey::End, 62},     {logkey::End, 100}, {logkey::PgDn, 100},
  };
  for (const auto& step : steps) {
    LogWin(host, log, kColours, true, state, step.key, true);
    EXPECT_EQ(state.bottom(), step.bottom) << step.key;
    // Pads the expected number to the three digits of the log line, so 6 is compared as 006.
    EXPECT_EQ(s.text(21, 13, 3), std::string(3 - std::to_string(step.bottom).size(), '0') +
                                     std::to_string(step.bottom));
  }
}

TEST_F(Windows, LogWindowFollowsTheEditedQso) {
  for (int i = 1; i <= 40; ++i) commit(log, "G" + std::to_string(i) + "AB", k20, kCw);
  LogWinState state;
  state.edited = 10;
  LogWin(host, log, kColours, true, state, logkey::EditCentre, true);
  // The row of the edited QSO is 21 less its distance from the bottom QSO: 21 - (13 - 10) = 18.
  EXPECT_EQ(state.bottom(), 13);  // 8 to 13 shown
  EXPECT_EQ(state.editRow, 18);
  EXPECT_EQ(s.text(18, 13, 3), "010");

  state.edited = 14;  // moved below the window
  LogWin(host, log, kColours, true, state, logkey::EditDown, true);
  EXPECT_EQ(state.bottom(), 19);
  EXPECT_EQ(state.editRow, 16);
  LogWin(host, log, kColours, true, state, logkey::EditDown, true);  // visible: no move
  EXPECT_EQ(state.bottom(), 19);

  state.edited = 13;  // moved above the window
  LogWin(host, log, kColours, true, state, logkey::EditUp, true);
  EXPECT_EQ(state.bottom(), 13);
  EXPECT_EQ(state.editRow, 21);
  LogWin(host, log, kColours, true, state, logkey::EditUp, true);
  EXPECT_EQ(state.bottom(), 13);

  state.edited = 0;
  LogWin(host, log, kColours, true, state, logkey::Redraw, true);
  // Edited QSO 0 means that none is being edited, and the row is reset with it.
  EXPECT_EQ(state.editRow, 0);
}

// A shared log: each line shows the number the QSO has at its own station,
// five digits from 10,000 on, not its place among every station's QSOs.
TEST_F(Windows, LogWindowShowsEachStationsOwnNumberFiveDigitsIncluded) {
  commit(log, "G3AAA", k20, kCw);
  std::string record = log.record(1);
  setField(record, rec::Call, "G3BBB");
  setField(record, rec::QsoNumber, QsoNumberField(10000));
  // Stored as a ready record, without the commit steps, so that it can carry the number 10000 as
  // the second QSO of the log.
  StoreQso(log, record);
  // Both vectors are indexed by the QSO's place in the log, and element 0 is a filler. The state
  // keeps pointers to them, so they have to live until the last LogWin call.
  const std::vector<char> stations{' ', 'B', ' '};
  const std::vector<int> numbers{0, 12, 10000};
  LogWinState state;
  state.stations = &stations;
  state.numbers = &numbers;
  LogWin(host, log, kColours, true, state, logkey::Redraw, true);
  EXPECT_EQ(s.text(20, 11, 8), "  001 BG");  // B's QSO as its record has it
  // Five digits take the blank on either side of the usual three, columns 12 to 16, so the call
  // still begins at column 18.
  EXPECT_EQ(s.text(21, 11, 8), " 10000 G");
}

TEST_F(Windows, LogWindowReportsABadBandDigit) {
  commit(log, "ZZ9ZZ", k20, kCw);
  std::string record = log.record(1);
  // Character 1 of a record is the band digit, for which 1 to 5 are valid.
  record[1] = '9';
  StoreQso(log, record);
  LogWinState state;
  LogWin(host, log, kColours, true, state, logkey::Redraw, true);
  EXPECT_EQ(s.text(25, 2, 15), "Band not 1 to 5");
  EXPECT_FALSE(host.tones.events.empty());
  // The bad band costs the line its band label; the rest of the QSO is still shown.
  EXPECT_EQ(s.text(21, 1, 5), "     ");
  EXPECT_EQ(s.text(21, 18, 5), "ZZ9ZZ");
}

// ---- the set the logging loop holds ------------------------------------

TEST_F(Windows, WindowSetKeepsTheViewAndFollowsTheLog) {
  // Created before the QSO is logged: the set has to draw from the log as it is at each call, not
  // as it was at construction.
  WindowSet windows(host, log);
  windows.band = k20;
  commit(log, "ZZ9ZZ", k20, kSsb, "EU005");
  windows.LogWinToEnd();
  EXPECT_EQ(s.text(21, 18, 5), "ZZ9ZZ");

  windows.NextMultView();  // F3: CW view in both windows
  EXPECT_EQ(s.text(1, 56, 16), " CW Multipliers ");
  EXPECT_EQ(s.text(6, 33, 8), "   CW   ");
  EXPECT_EQ(s.cell(6, 36).fg, 11);
  windows.NextMultView();
  windows.NextMultView();
  EXPECT_EQ(windows.multView, kBothModes);
  EXPECT_EQ(s.text(6, 3, 5), "Dupes");

  for (int i = 0; i < 8; ++i) commit(log, "G" + std::to_string(i) + "AA", k20, kCw);
  windows.LogWin(logkey::PgUp);
  // 9 QSOs less a page of 6 would put QSO 3 at the bottom; the limit of 6 keeps all six lines
  // filled.
  EXPECT_EQ(windows.logWin.bottom(), 6);  // never above QSO 1 on a full window
  windows.LogWinToEnd();
  EXPECT_EQ(windows.logWin.bottom(), 9);

  windows.categories.mode = "SSB";
  EXPECT_TRUE(windows.IotaWin("EU5"));
  // With SSB as the single mode this field holds the SSB state, and the EU005 QSO on 20 m was made
  // on SSB.
  EXPECT_EQ(s.text(7, 55, 3), " OK");
  EXPECT_TRUE(windows.StationWin("ZZ9ZZ/P"));
  // The title spells the call as it was asked for, a blank between the characters and at both
  // ends: 7 characters become 15.
  EXPECT_EQ(s.text(1, 56, 15), " Z Z 9 Z Z / P ");
}

}  // namespace
}  // namespace qz
