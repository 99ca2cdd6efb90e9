#include <gtest/gtest.h>

#include <deque>

#include "scoring/exchange_rules.h"
#include "support/test_host.h"

namespace qz {
namespace {

TEST(RstCheck, ReportsByMode) {
  struct Case {
    const char* report;
    const char* mode;
    bool good;
  };
  const Case cases[] = {
      {"599", "CW", true},   {"579", "CW", true},   {"55A", "CW", true},   {"111", "CW", true},
      {"599", "RTTY", true}, {"509", "CW", false},  {"590", "CW", false},  {"59B", "CW", false},
      {"600", "CW", false},  {"59", "CW", false},   {"5999", "CW", false}, {"1:1", "CW", false},
      {"110", "CW", false},  {"59", "SSB", true},   {"11", "SSB", true},   {"31", "SSB", true},
      {"57 ", "SSB", true},  {"59", "FM", true},    {"50", "SSB", false},  {"60", "SSB", false},
      {"599", "SSB", false}, {"1:", "SSB", false},  {"", "SSB", false},    {"5", "SSB", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RstCheck(c.report, c.mode), c.good) << c.report << " " << c.mode;
}

TEST(RstCheck, KeyerAndDefaultReports) {
  EXPECT_EQ(keyerReport("599"), "5NN");
  EXPECT_EQ(keyerReport("579"), "579");
  EXPECT_EQ(defaultReport("CW"), "599");
  EXPECT_EQ(defaultReport("RTTY"), "599");
  EXPECT_EQ(defaultReport("SSB"), "59");
  EXPECT_EQ(defaultReport("FM"), "59");
}

TEST(IotaCheck, EntryLineAndEditMode) {
  struct Case {
    const char* ref;
    bool fromEdit;
    bool good;
    int cursor;  // checked for refusals only
    bool empty;
  };
  const Case cases[] = {
      {"EU005", false, true, 0, false}, {"OC999", false, true, 0, false},
      {"EU241", false, true, 0, false}, {"AN001", true, true, 0, false},
      {"", false, true, 0, true},       {"EU", false, true, 0, true},
      {"", true, true, 0, true},        {"EU", true, false, 3, false},
      {"E", false, false, 2, false},    {"XX005", false, false, 1, false},
      {"eu005", false, false, 1, false}, {"EU0A5", false, false, 4, false},
      {"EU00X", false, false, 5, false}, {"EU000", false, false, 3, false},
  };
  for (const Case& c : cases) {
    IotaCheckResult r = IotaCheck(c.ref, c.fromEdit);
    EXPECT_EQ(r.good, c.good) << c.ref;
    EXPECT_EQ(r.empty, c.empty) << c.ref;
    if (!c.good) {
      EXPECT_EQ(r.cursor, c.cursor) << c.ref;
    }
  }
}

TEST(IotaPad, PadsOnlyShortValidReferences) {
  const std::pair<const char*, const char*> cases[] = {
      {"EU5", "EU005"}, {"OC12", "OC012"}, {"EU005", "EU005"}, {"XX5", "XX5"},
      {"EUA", "EUA"},   {"EU", "EU"},      {"", ""},           {"NA1A", "NA1A"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(IotaPad(in), out) << in;
}

TEST(IotaName, NamesTheIslandOrTheFault) {
  test::TestHost host;
  IslandNameFn names = [](const std::string& ref) {
    return ref == "EU005" ? std::string("Great Britain") : std::string();
  };
  IotaName(host, "EU005", names, 15, 1);
  EXPECT_EQ(host.screen().text(25, 35, 14), "Great Britain ");
  EXPECT_TRUE(host.pauses.empty());

  const std::pair<const char*, const char*> faults[] = {
      {"XX005", "Invalid Continent - XX"},
      {"EU0A5", "Invalid Number 0A5"},
      {"EU000", "IOTA Ref too low "},
      {"EU99", ""},  // not five characters: nothing shown
  };
  for (const auto& [ref, message] : faults) {
    host.screen().blank(25, 1, 80, 7, 0);
    host.pauses.clear();
    IotaName(host, ref, names, 15, 1);
    std::string shown = host.screen().text(25, 35, 36);
    EXPECT_EQ(shown.substr(0, std::string(message).size()), message) << ref;
    if (*message) {
      ASSERT_EQ(host.pauses.size(), 1u) << ref;
      EXPECT_DOUBLE_EQ(host.pauses[0], 0.5);
    } else {
      EXPECT_EQ(shown, std::string(36, ' '));
    }
  }
}

// A digit source that plays back a script.
std::function<int()> digits(std::deque<int> script) {
  return [script]() mutable {
    int d = script.front();
    script.pop_front();
    return d;
  };
}

TEST(RandomRst, DrawsUntilTheDigitsFit) {
  RandomReport cw = RandomRst("CW", digits({0, 9, 6, 5, 2, 1, 7}));
  EXPECT_EQ(cw.report, "579");
  EXPECT_EQ(cw.keyer, "57N");
  RandomReport nine = RandomRst("CW", digits({5, 9}));
  EXPECT_EQ(nine.report, "599");
  EXPECT_EQ(nine.keyer, "5NN");
  RandomReport ssb = RandomRst("SSB", digits({3, 3}));
  EXPECT_EQ(ssb.report, "33");
}

TEST(TimeEntry, JudgesTypedTimes) {
  struct Case {
    const char* typed;
    int lastHour, lastMinute;
    TimeAnswer::Kind kind;
    const char* result;  // HHMM when accepted, the message or command otherwise
  };
  const Case cases[] = {
      {"1205", -1, -1, TimeAnswer::Accepted, "1205"},
      {"10", 12, 5, TimeAnswer::Accepted, "1210"},
      {"10", 12, 50, TimeAnswer::Refused, "Hour Needed - HHMM "},
      {"10", -1, -1, TimeAnswer::Refused, "Hour Needed - HHMM "},
      {"1310", 12, 50, TimeAnswer::Accepted, "1310"},
      {"0005", 23, 50, TimeAnswer::DayChange, ""},
      {"", 13, 10, TimeAnswer::Accepted, "1310"},
      {"", -1, -1, TimeAnswer::Refused, ""},
      {"123", 12, 0, TimeAnswer::Refused, "Enter as MM or HHMM"},
      {"12345", 12, 0, TimeAnswer::Refused, "Enter as MM or HHMM"},
      {"2400", -1, -1, TimeAnswer::Refused, ""},
      {"1260", -1, -1, TimeAnswer::Refused, ""},
      {"1A30", -1, -1, TimeAnswer::Refused, ""},
      {"B20", 12, 0, TimeAnswer::Command, "B20"},
      {"E", 12, 0, TimeAnswer::Command, "E"},
      {"ARRL", -1, -1, TimeAnswer::Command, "ARRL"},
  };
  for (const Case& c : cases) {
    TimeAnswer a = judgeTime(c.typed, c.lastHour, c.lastMinute);
    EXPECT_EQ(a.kind, c.kind) << c.typed;
    std::string got = c.kind == TimeAnswer::Accepted  ? a.hour + a.minute
                      : c.kind == TimeAnswer::Refused ? a.message
                      : c.kind == TimeAnswer::Command ? a.command
                                                      : std::string();
    EXPECT_EQ(got, c.result) << c.typed;
  }
}

}  // namespace
}  // namespace qz
