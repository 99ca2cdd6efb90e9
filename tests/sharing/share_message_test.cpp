#include "sharing/share_message.h"

#include <gtest/gtest.h>

#include "core/contest_file.h"
#include "sharing/merge.h"

namespace qz {
namespace {

// Mode, band, call, date, time, reports, serial, island, flags, number, points.
const std::string kRecord = std::string("03") + "G3ABC       " + "220726" + "121500" + "599599" +
                            "0001" + "EU005" + "   M " + "0007" + "  15";

TEST(SharedQsoMessage, RoundTripsAndNamesItsQso) {
  SharedQso q{'B', 7, 3, kRecord};
  ASSERT_EQ(kRecord.size(), 54u);
  EXPECT_EQ(ShareSubject("Iota-26", 'B', 7), "qz.IOTA_26.B.7");
  EXPECT_EQ(ShareMessageId(q), "B.7.3");
  auto back = DecodeSharedQso(ShareSubject("IOTA", 'B', 7), EncodeSharedQso(q));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->station, 'B');
  EXPECT_EQ(back->number, 7);
  EXPECT_EQ(back->revision, 3);
  EXPECT_EQ(back->record, kRecord);

  // The head: header and station lines.
  std::string head = formatHeader(ContestHeader{});
  for (int i = 0; i < kStationLines; ++i) head += std::string(kRecordLength, ' ');
  SharedQso h{'B', 0, 42, head};
  auto headBack = DecodeSharedQso(ShareSubject("IOTA", 'B', 0), EncodeSharedQso(h));
  ASSERT_TRUE(headBack);
  EXPECT_EQ(headBack->record, head);
}

TEST(SharedQsoMessage, AnythingElseIsRefused) {
  const std::string subject = ShareSubject("IOTA", 'B', 7);
  const std::string good = EncodeSharedQso({'B', 7, 1, kRecord});
  auto with = [&](size_t at, char c) {
    std::string d = good;
    d[at] = c;
    return d;
  };
  const std::vector<std::pair<std::string, std::string>> cases = {
      {subject, ""},
      {subject, "garbage"},
      {subject, good.substr(0, good.size() - 1)},
      {subject, good + "x"},
      {subject, with(4, 'b')},                           // a letter A to Z only
      {subject, with(6, 'x')},                           // number not digits
      {subject, with(20, '7')},                          // mode digit
      {subject, with(21, '6')},                          // band digit
      {subject, with(30, '\x01')},                       // a control character in the record
      {subject, with(good.size() - 1, 'x')},             // no CR LF
      {ShareSubject("IOTA", 'B', 8), good},              // filed under another QSO
      {ShareSubject("IOTA", 'C', 7), good},              // or another station
      {subject, EncodeSharedQso({'B', 0, 1, kRecord})},  // a head of one line
      {subject, EncodeSharedQso({'B', 7, 0, kRecord})},  // revision 0
  };
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_FALSE(DecodeSharedQso(cases[i].first, cases[i].second)) << "case " << i;
}

std::string recordAt(const std::string& call, const std::string& date, const std::string& time) {
  std::string r = kRecord;
  setField(r, rec::Call, call);
  setField(r, rec::Date, date);
  setField(r, rec::Time, time);
  return r;
}

TEST(MergedEntry, StationsMergeInDateAndTimeOrderAndScoreAsOneLog) {
  StationRecords stations;
  // A across midnight of the year's turn is not a case: the contest is in July.
  stations['A'][1] = recordAt("G1AA", "220726", "235900");
  stations['A'][2] = recordAt("G2AA", "230726", "000100");
  stations['B'][1] = recordAt("G2AA", "230726", "000000");  // B worked G2AA first
  stations['B'][2] = recordAt("G1AA", "220726", "235900");  // the same second as A's
  std::vector<MergedQso> merged = MergeStations(stations);
  ASSERT_EQ(merged.size(), 4u);
  EXPECT_EQ(merged[0].station, 'A');  // same moment: by letter
  EXPECT_EQ(merged[1].station, 'B');
  EXPECT_EQ(merged[1].number, 2);
  EXPECT_EQ(merged[2].station, 'B');
  EXPECT_EQ(merged[3].station, 'A');

  RescoreRules rules;
  rules.own.countryKey = "EU:ZZ";
  rules.countryKeyOf = [](const std::string&) { return std::string("EU:G"); };
  ScoreMerged(merged, rules);
  EXPECT_EQ(fieldOf(merged[0].record, rec::Dupe), " ");
  EXPECT_EQ(fieldOf(merged[0].record, rec::Mult), "M");
  EXPECT_EQ(fieldOf(merged[1].record, rec::Dupe), "D");  // B's G1AA: a dupe of A's
  EXPECT_EQ(fieldOf(merged[1].record, rec::Mult), " ");
  EXPECT_EQ(fieldOf(merged[2].record, rec::Dupe), " ");
  EXPECT_EQ(fieldOf(merged[3].record, rec::Dupe), "D");  // A's G2AA: B had it first
  EXPECT_EQ(fieldOf(merged[3].record, rec::Points), "15");
}

}  // namespace
}  // namespace qz
