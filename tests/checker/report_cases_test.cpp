// Edge cases of the report layouts on small synthetic logs.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

#include "checker/adif_export.h"
#include "checker/batch_mode.h"
#include "checker/dupe_sheets.h"
#include "checker/entry_file.h"
#include "checker/print_file.h"
#include "checker/report_text.h"
#include "checker/summary_sheet.h"
#include "checker_fixture.h"
#include "toolkit/number_format.h"

namespace qz::check::test {
namespace {

TEST(EntryFile, TheWorkedExampleLine) {
  Qso q;  // 20 m CW, 15 July 1997 12:34:56, QSO 7, serial 0123
  q.number = 7;
  q.serial = "0123";
  q.points = "05";
  // The text has no heading, so element 0 is the line of the first QSO. The date turns from
  // day-month-year to year-month-day, the QSO number is filled to three digits, and the serial and
  // the points lose their leading zero.
  std::string line = linesOf(entryFileText(logOf({q.record()}), {}))[0];
  EXPECT_EQ(line.substr(0, 33), "970715 1234   14 A1A G3AAA       ");
  EXPECT_EQ(line.substr(41, 4), " 007");
  EXPECT_EQ(line.substr(50, 4), " 123");
  EXPECT_EQ(line.substr(62, 2), " 5");
  EXPECT_EQ(line.substr(65, 6), "      ") << "single operator: no operator column";
}

TEST(EntryFile, MultiplierNumbersCountPerBand) {
  std::vector<std::string> records;
  // The two bands alternate, so one counter for the whole log would give 5 and 4 where 3 and 2 are
  // expected below. All five carry the same reference: the number follows the M flag and does not
  // look for repeats.
  for (char band : {'4', '3', '4', '3', '4'}) {
    Qso q;
    q.band = band;
    q.mult = 'M';
    q.iota = "EU005";
    q.number = static_cast<int>(records.size()) + 1;
    records.push_back(q.record());
  }
  auto lines = linesOf(entryFileText(logOf(records), {}));
  EXPECT_EQ(lines[4].substr(55, 3), "  3") << "third 40 m multiplier";
  EXPECT_EQ(lines[3].substr(55, 3), "  2");
}

TEST(EntryFile, OperatorTableTakesOverAtTheNextStart) {
  // The callsign takes the first six characters and the start number follows, with or without a
  // blank, as XX9XXX200 shows. The repeated M0XYZ line adds no entry.
  auto table = operatorTable("G4ABC 1\r\nM0XYZ 120\r\nM0XYZ 120\r\nXX9XXX200\r\n");
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[0].call, "G4ABC ");
  // An entry holds the start of its successor, not its own: G4ABC gives way at 120 and M0XYZ at
  // 200. The last one has no successor and gets 9999, so it stays to the end.
  EXPECT_EQ(table[0].nextChange, 120);
  EXPECT_EQ(table[1].nextChange, 200);
  EXPECT_EQ(table[2].call, "XX9XXX");
  EXPECT_EQ(table[2].nextChange, 9999);
  EXPECT_TRUE(operatorTable("").empty());
}

TEST(Adif, FieldRulesOfOneQso) {
  struct Case {
    std::string date, serial, points;
    char dupe;
    std::string line2Start, srx, line3;
  };
  // Year 97 becomes 1997, while 01 and 89 become 2001 and 2089. A serial loses one leading zero at
  // most, so 0012 gives 012 with length 3. A dupe scores 0 whatever points its record holds, here
  // 15.
  const Case cases[] = {
      {"150797", "0123", "15", ' ', "<QSO_Date:8>19970715 <Time_On:6>123456 ", "<SRX:3>123  ", "<QSO_Pts:2:N>15  <EOR>"},
      {"010601", "1234", "05", ' ', "<QSO_Date:8>20010601 ", "<SRX:4>1234 ", "<QSO_Pts:1:N>5  <EOR>"},
      {"311289", "0012", "15", 'D', "<QSO_Date:8>20891231 ", "<SRX:3>012  ", "<QSO_Pts:1:N>0  <Dupe:1:C>Y  <EOR>"},
  };
  for (const Case& c : cases) {
    Qso q;
    q.call = "ZZ9ZZZ";
    q.date = c.date;
    q.serial = c.serial;
    q.points = c.points;
    q.dupe = c.dupe;
    auto lines = linesOf(adifText(logOf({q.record()}), 1).text);
    // The three lines of the QSO are counted back from the end, with one closing line after them,
    // so the length of the heading does not matter.
    const std::string& l1 = lines[lines.size() - 4];
    const std::string& l2 = lines[lines.size() - 3];
    // The number in the tag is the true length of the value; the blanks after it only keep the
    // columns in line.
    EXPECT_EQ(l1.substr(0, 47), "<Call:6>ZZ9ZZZ       <Mode:2>CW   <Band:3>20M  ");
    EXPECT_EQ(l2.rfind(c.line2Start, 0), 0u) << l2;
    EXPECT_NE(l2.find(c.srx), std::string::npos) << l2;
    EXPECT_EQ(l2.find("<IOTA"), std::string::npos) << "no reference, no IOTA field";
    EXPECT_EQ(lines[lines.size() - 2], c.line3);
  }
}

TEST(Adif, InvalidModeIsLeftOutButCounted) {
  Qso good, bad;
  bad.mode = '7';
  bad.number = 2;
  AdifExport adif = adifText(logOf({good.record(), bad.record()}), 2);
  ASSERT_EQ(adif.skipped.size(), 1u);
  EXPECT_EQ(adif.skipped[0].message, "Invalid Mode - QSO 2 ");
  // The count takes in the QSO that was skipped, so it can be higher than the number of blocks in
  // the text.
  EXPECT_NE(adif.text.find("Exported 2 Records"), std::string::npos);
  EXPECT_EQ(adif.text.find("<EOR>"), adif.text.rfind("<EOR>")) << "one block only";
}

TEST(PrintFile, EightyFiveQsosGiveThreePages) {
  // A page takes 40 QSOs, so 85 fill two and leave 5 for the third. Band 0 stands for the whole
  // log.
  std::string text = printFileText(logOf(manyRecords(85)), 0);
  auto lines = linesOf(text);
  EXPECT_NE(text.find("Page 1  of 3"), std::string::npos);
  EXPECT_NE(text.find("Page 3  of 3"), std::string::npos);
  size_t feeds = 0;
  for (const auto& l : lines) {
    feeds += l == "\f";
    if (l != "\f" && !l.empty()) {
      EXPECT_EQ(l.size(), 80u) << l;
    }
  }
  EXPECT_EQ(feeds, 2u);
  // Page 3: header, 2 empty, titles, empty, 5 QSO lines, then its footer and the final footer.
  size_t page3 = text.rfind("Call :");
  auto tail = linesOf(text.substr(page3));
  // Elements 0 to 4 are the heading, 5 to 9 the QSOs, 10 and 11 the page footer with its empty
  // line, and 12 and 13 the final one.
  ASSERT_EQ(tail.size(), 14u);
  EXPECT_EQ(tail[10], "");
  EXPECT_EQ(tail[12], "");
  CheckTotals t = countTotals(logOf(manyRecords(85)));
  // The final footer has the multipliers in columns 61 to 66 and the points in 67 to 74, and both
  // must agree with the totals counted separately from the same log.
  EXPECT_EQ(std::stol(tail[13].substr(60, 6)), t.overall.mults);
  EXPECT_EQ(std::stol(tail[13].substr(66, 8)), t.overall.points);
}

TEST(PrintFile, FullLastPageGetsOnlyTheFinalFooter) {
  std::string text = printFileText(logOf(manyRecords(40)), 0);
  // A gap follows every tenth QSO, the 40th included. The short last page of the 85 QSOs above has
  // two footers; a page that ends exactly full has one.
  auto lines = linesOf(text);
  // 5 heading lines, 40 QSOs with 4 group gaps, then one footer (empty line + totals).
  ASSERT_EQ(lines.size(), 5u + 44u + 2u);
}

TEST(PrintFile, AllDupePageHasNoFooterOfItsOwn) {
  std::vector<std::string> records;
  for (int i = 1; i <= 41; ++i) {
    Qso q;
    q.number = i;
    // Forty dupes fill page 1, and the valid 41st QSO is there to force a second page, so that
    // there is a form feed to look behind.
    q.dupe = i <= 40 ? 'D' : ' ';
    records.push_back(q.record());
  }
  auto lines = linesOf(printFileText(logOf(records), 0));
  size_t feed = std::find(lines.begin(), lines.end(), "\f") - lines.begin();
  ASSERT_LT(feed, lines.size());
  EXPECT_EQ(lines[feed - 1], "") << "the gap after the 40th line, then straight to the form feed";
  EXPECT_NE(lines[feed - 2].find("Dupe"), std::string::npos);
}

TEST(PrintFile, OneBandFileAndPageCount) {
  CheckLog log = logOf(manyRecords(85));
  EXPECT_EQ(printFileName("NAME", 3), "NAME.20");
  EXPECT_EQ(printFileName("NAME", 0), "NAME.PRT");
  // Bands count from 1 here, with 20 m as 3. The 85 records are spread evenly over five bands, and
  // the pages are reckoned from the 17 on this band, hence one page and not three.
  std::string text = printFileText(log, 3);  // 17 QSOs on 20 m
  EXPECT_NE(text.find("20 Metres"), std::string::npos);
  EXPECT_NE(text.find("Page 1  of 1"), std::string::npos);
  size_t qsoLines = 0;
  for (const auto& l : linesOf(text)) qsoLines += l.size() == 80 && l.substr(17, 3) == " 14";
  EXPECT_EQ(qsoLines, 17u);
}

TEST(DupeSheets, SevenEntriesRunDownTheColumns) {
  std::vector<std::string> records;
  for (int i = 1; i <= 7; ++i) {
    Qso q;
    q.call = std::string(1, static_cast<char>('A' + i - 1)) + "1AA";
    q.number = i;
    records.push_back(q.record());
  }
  auto lines = linesOf(dupeSheetsText(logOf(records), true).text);
  ASSERT_EQ(lines.size(), 66u);
  // The columns are filled one after the other, and what is left over from the division goes to
  // the first: 7 entries in 3 columns make 3, 2 and 2. The page is still filled up to 66 lines.
  EXPECT_EQ(lines[4], " 001 CW  A1AA          004 CW  D1AA          006 CW  F1AA         ");
  EXPECT_EQ(lines[5], " 002 CW  B1AA          005 CW  E1AA          007 CW  G1AA         ");
  EXPECT_EQ(lines[6], " 003 CW  C1AA         " + std::string(30, ' '));
}

TEST(DupeSheets, HundredFiftyEntriesFillAPage) {
  std::vector<std::string> records;
  for (int i = 1; i <= 151; ++i) {
    Qso q;
    // Starting at 1001 gives all the calls the same length, so sorting by callsign keeps them in
    // the order of their numbers.
    q.call = "K" + std::to_string(1000 + i);
    q.number = i;
    q.band = '1';
    records.push_back(q.record());
  }
  DupeSheets sheets = dupeSheetsText(logOf(records), false);
  auto lines = linesOf(sheets.text);
  ASSERT_EQ(lines.size(), 2u * 66u);
  EXPECT_EQ(lines[0], "GB0ISL  Sorted Checklist     * = Dupe    Page 1 ");
  EXPECT_EQ(lines[66], "GB0ISL  Sorted Checklist     * = Dupe    Page 2 ");
  EXPECT_EQ(lines[53].size(), 3u * 28u) << "row 50 of page 1 is full";
  EXPECT_EQ(lines[54], "");
  EXPECT_EQ(lines[66 + 4], " 151  10m CW  K1151         " + std::string(30, ' '));
  EXPECT_EQ(sheets.pages, (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}}));
}

TEST(MultSummary, NineEntriesSortedOnTwoLines) {
  CheckTotals t;
  // The lists count from 0, so 3 is 40 m here, although it means 20 m to the print file.
  for (const char* e : {"EU005 SSB", "AS007 SSB", "EU005 CW ", "OC001 CW ", "NA001 CW ", "SA001 CW ",
                        "AF001 CW ", "AN001 CW ", "EU001 CW "})
    t.multLists[3].push_back(e);
  auto lines = linesOf(multSummaryText(t, "ZZ9ZZ"));
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[1], "ZZ9ZZ   -   IOTA Multipliers for 40m Metres");
  // Seven entries of 11 characters fill a line. Entries sort as whole strings, which puts EU005 CW
  // before EU005 SSB.
  EXPECT_EQ(lines[3], "AF001 CW   AN001 CW   AS007 SSB  EU001 CW   EU005 CW   EU005 SSB  NA001 CW   ");
  EXPECT_EQ(lines[4], "OC001 CW   SA001 CW   ");
}

TEST(SummarySheet, ClaimedScoreByCategory) {
  // 20 m: 300 CW points with 10 multipliers, 200 SSB points with 8.
  CheckTotals t;
  t.byBandMode[2][0] = {20, 0, 10, 300};
  t.byBandMode[2][1] = {14, 0, 8, 200};
  // The totals by mode and overall are filled in by hand and must agree with the band figures, as
  // no count is run here. In each set the third figure is the multipliers and the fourth the
  // points.
  t.byMode = {t.byBandMode[2][0], t.byBandMode[2][1]};
  t.overall = {34, 0, 18, 500};
  struct Case {
    std::string category, line11;
    std::optional<long long> score;
  };
  const Case cases[] = {{"MIX", "", 9000}, {"MIX", "3", 554}, {"SSB", "", 1600}, {"CW", "", 3000}, {"QRP", "", {}}};
  for (const Case& c : cases) {
    CheckStation st;
    st.modeCategory = c.category;
    st.line11 = c.line11;
    EXPECT_EQ(claimedScore(st, t), c.score) << c.category << c.line11;
  }
  CheckStation mix;
  mix.call = "ZZ9ZZ";
  mix.modeCategory = "MIX";
  EXPECT_EQ(linesOf(summarySheetText(mix, t))[2],
            "Callsign:  ZZ9ZZ                      Total Claimed Score      9000");
  CheckTotals none;
  EXPECT_EQ(claimedScore(mix, none), 0);
}

// Line 9 as typed or edited by hand: every report reads it as its upper-case form.
TEST(SummarySheet, ModeLineInAnyCaseScoresLikeItsUpperCase) {
  const std::vector<std::string> records = manyRecords(30);
  for (const char* line9 : {"mix", "Cw", " ssb"}) {
    std::string upper = line9;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    qz::test::TempDir dir;
    dir.write("TYPED.ALL", contestBytes(records, "GB0ISL", line9));
    dir.write("UPPER.ALL", contestBytes(records, "GB0ISL", upper));
    std::ostringstream out, err;
    ASSERT_EQ(runBatch({"TYPED", "--write", "sum,cbr"}, out, err), 0) << err.str();
    ASSERT_EQ(runBatch({"UPPER", "--write", "sum,cbr"}, out, err), 0) << err.str();
    const std::string sum = dir.read("TYPED.SUM"), cbr = dir.read("TYPED.CBR");
    EXPECT_EQ(sum, dir.read("UPPER.SUM")) << line9;
    // Comparing the two sheets is not enough, since both could lack a score; this rules out the
    // label followed by blanks alone.
    EXPECT_NE(linesOf(sum)[2].substr(38), "Total Claimed Score          ") << line9;
    EXPECT_NE(cbr.find("CLAIMED-SCORE: "), std::string::npos) << line9;
    EXPECT_EQ(cbr, dir.read("UPPER.CBR")) << line9;
  }
}

TEST(SummarySheet, CategoryDecidesTheRows) {
  CheckLog log = logOf(manyRecords(30), "CW");
  auto lines = linesOf(summarySheetText(log.station, countTotals(log)));
  EXPECT_EQ(lines[8], std::string(57, ' ') + "   CW only");
  EXPECT_EQ(lines[19].substr(0, 21), "     Valid QSOs CW   ");
  EXPECT_EQ(lines[20], "");
  EXPECT_EQ(lines[23].substr(0, 21), "     Multipliers CW  ");
  EXPECT_EQ(lines.size(), 64u - 4u) << "two SSB rows and two total rows left out";
  EXPECT_EQ(lines[56], "          ") << "an empty address line still writes its ten blanks";
}

TEST(ReportNumbers, PictureOfAWholeNumberReadsAsTheGeneralPicture) {
  // The report figures skip the floating-point picture; they must read the same.
  const long long values[] = {0, 7, -7, 99, 999, 1000, -1000, 12345678, -4'000'000'000LL,
                              (1LL << 53) - 1, -(1LL << 53) + 1, 1LL << 53, 1LL << 60};
  for (long long v : values)
    for (int width : {0, 1, 3, 4, 6, 8, 20}) {
      // A width of 0 is read as 1, because the general picture needs at least one place. Narrow
      // widths also check that a number too long for its field comes out the same both ways.
      const std::string hashes(static_cast<size_t>(std::max(width, 1)), '#');
      // The cast to double loses nothing for these values: whole numbers up to 2^53 are exact, and
      // so is 2^60 as a power of two.
      EXPECT_EQ(picture(v, width), qz::picture(static_cast<double>(v), hashes)) << v << " in " << width;
    }
}

}  // namespace
}  // namespace qz::check::test
