#include "scoring/exchange.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>

#include "scoring/exchange_rules.h"
#include "support/test_host.h"

namespace qz {
namespace {

// A wildcard takes the place of the missing digit in DL? and *AB, but the two characters of ?A are
// still refused. Lower case and blanks make a call invalid, so callers have to fold and trim
// first.
TEST(ValidCallsign, NeedsADigitAndALetterUnlessWildcarded) {
  struct Case {
    std::string call;
    bool good;
  };
  for (const Case& c : {Case{"DL1AB", true}, Case{"G4ZZZ/P", true}, Case{"4X4", true},
                        Case{"DL", false}, Case{"DLABC", false}, Case{"12345", false},
                        Case{"DL1 AB", false}, Case{"dl1ab", false}, Case{"DL?", true},
                        Case{"*AB", true}, Case{"?A", false}, Case{"", false}})
    EXPECT_EQ(validCallsign(c.call), c.good) << c.call;
}

// Phone reports have two digits, the others three; the first runs from 1 to 5 and the rest from 1
// to 9. "1:1" and "1:" are there because the colon follows 9 in ASCII and slips through a test
// without an upper limit. 55A passes because A is accepted as the last character, but not 59B. A
// trailing blank, as in "57 ", does no harm.
TEST(RstCheck, ReportsByMode) {
  struct Case {
    const char* report;
    const char* mode;
    bool good;
  };
  const Case cases[] = {
      {"599", "CW", true},   {"579", "CW", true},  {"55A", "CW", true},   {"111", "CW", true},
      {"599", "RTTY", true}, {"509", "CW", false}, {"590", "CW", false},  {"59B", "CW", false},
      {"600", "CW", false},  {"59", "CW", false},  {"5999", "CW", false}, {"1:1", "CW", false},
      {"110", "CW", false},  {"59", "SSB", true},  {"11", "SSB", true},   {"31", "SSB", true},
      {"57 ", "SSB", true},  {"59", "FM", true},   {"50", "SSB", false},  {"60", "SSB", false},
      {"599", "SSB", false}, {"1:", "SSB", false}, {"", "SSB", false},    {"5", "SSB", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RstCheck(c.report, c.mode), c.good) << c.report << " " << c.mode;
}

TEST(RstCheck, KeyerAndDefaultReports) {
  EXPECT_EQ(keyerReport("599"), "5NN");
  // Just 599 is shortened here; 579 stays as it is, unlike in RandomRst, whose keyer text for it
  // is 57N.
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
    // Counts from 1 and points at the first character to correct: 4 for the A in EU0A5, 3 for the
    // number 000, which is wrong as a whole.
    int cursor;  // checked for refusals only
    bool empty;
  };
  // The continent alone counts as "no reference" on the entry line, where it is merely the preset.
  // In edit mode EU is refused with the cursor at 3, where the number should begin, while a wholly
  // empty field is accepted in both modes.
  const Case cases[] = {
      {"EU005", false, true, 0, false},  {"OC999", false, true, 0, false},
      {"EU241", false, true, 0, false},  {"AN001", true, true, 0, false},
      {"", false, true, 0, true},        {"EU", false, true, 0, true},
      {"", true, true, 0, true},         {"EU", true, false, 3, false},
      {"E", false, false, 2, false},     {"XX005", false, false, 1, false},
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
  // The number is filled up to three digits if the continent is known and digits follow it. Other
  // text comes back unchanged, so that IotaCheck can still point at what is wrong in it.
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
    // Clears the row and the pauses, so a message left by the previous case cannot satisfy this
    // one.
    host.screen().blank(25, 1, 80, 7, 0);
    host.pauses.clear();
    IotaName(host, ref, names, 15, 1);
    std::string shown = host.screen().text(25, 35, 36);
    EXPECT_EQ(shown.substr(0, std::string(message).size()), message) << ref;
    // Comparing with an empty message passes for whatever is on the screen, so the case without a
    // message needs its own check for a blank row.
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
  // The lambda owns its copy of the script and is mutable because it uses that copy up. A test
  // must supply enough digits, since front() on an empty deque is undefined.
  return [script]() mutable {
    int d = script.front();
    script.pop_front();
    return d;
  };
}

TEST(RandomRst, DrawsUntilTheDigitsFit) {
  // 0, 9 and 6 do not fit as first digit and 5 does; 2 and 1 are then refused as second digit and
  // 7 is taken. The final 9 is not drawn, so seven numbers give 579.
  RandomReport cw = RandomRst("CW", digits({0, 9, 6, 5, 2, 1, 7}));
  EXPECT_EQ(cw.report, "579");
  EXPECT_EQ(cw.keyer, "57N");
  RandomReport nine = RandomRst("CW", digits({5, 9}));
  EXPECT_EQ(nine.report, "599");
  EXPECT_EQ(nine.keyer, "5NN");
  // On phone a 3 is accepted in both places and no third digit is added.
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
  // Two digits are minutes and borrow the last hour: 10 after 12:05 is 12:10, but after 12:50 it
  // would run backwards, so the hour is asked for. -1 stands for no earlier time, which leaves
  // nothing to borrow or repeat. A full time that runs backwards, such as 0005 after 23:50, means
  // a new day. Input beginning with a letter is a command, while 1A30 is a bad time.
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
    // Picks the text that belongs to the expected kind. A day change carries none, so its kind
    // alone is compared.
    std::string got = c.kind == TimeAnswer::Accepted  ? a.hour + a.minute
                      : c.kind == TimeAnswer::Refused ? a.message
                      : c.kind == TimeAnswer::Command ? a.command
                                                      : std::string();
    EXPECT_EQ(got, c.result) << c.typed;
  }
}

// The exchange after a callsign accepted with Enter, on the test host.
struct ExchangeRun {
  // host, editor and insert must stay declared before ctx, which is built from them. The callbacks
  // set in the constructor hold this, so a run must not be copied or moved.
  test::TestHost host;
  FieldEditorShared editor;
  int insert = 0;
  ExchangeContext ctx{host, editor, insert};
  EntryState entry;
  // Records the references the exchange asked about, so a test can see how often and for which one
  // newMult was called.
  std::vector<std::string> multAsked;

  explicit ExchangeRun(bool reportsFixed = true) {
    ctx.layout.reportsFixed = reportsFixed;
    ctx.qsoNumber = 7;
    // Stands in for the log: EU005 is a new multiplier, other references are already worked.
    ctx.newMult = [this](const std::string& ref) {
      multAsked.push_back(ref);
      return ref == "EU005";
    };
    ctx.islandName = [](const std::string& ref) {
      return ref == "EU005" ? std::string("Great Britain") : std::string("Somewhere");
    };
    entry.call = "ZZ9ZZ";
    entry.callGood = true;
    entry.rstSent = entry.rstRcvd = "599";
    entry.continent = "EU";
    entry.countryName = "England";
  }
  // Runs until the exchange ends, or until the script runs out inside a field
  // (then the screen shows the field as the operator would see it).
  std::optional<ExchangeResult> run(const std::string& keys, int callEndKey = 1) {
    host.type(keys);
    try {
      // Starts the exchange afresh on the entry as the previous run left it, which is how a test
      // resumes after an unfinished field.
      return RunExchange(ctx, entry, callEndKey);
    } catch (const test::ScriptExhausted&) {
      return std::nullopt;
    }
  }
  std::string row25() { return host.screen().text(25, 2, 60); }
  int beeps() const {
    int n = 0;
    for (const auto& e : host.tones.events) n += e.hz > 0;
    return n;
  }
};

TEST(Exchange, FixedReportsSerialThenIslandCommits) {
  ExchangeRun r;
  // 12 becomes the serial 0012. The 5 is typed behind the preset EU, and EU5 is padded to EU005.
  auto result = r.run("12\r5\r");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->end, ExchangeEnd::Commit);
  EXPECT_EQ(r.entry.serial, "0012");
  EXPECT_EQ(r.entry.iota, "EU005");
  EXPECT_TRUE(r.entry.newMult);
  EXPECT_EQ(r.multAsked, std::vector<std::string>{"EU005"});
  EXPECT_EQ(r.host.screen().text(23, 40, 5), "EU005");
  EXPECT_EQ(r.host.screen().text(25, 35, 13), "Great Britain");
  EXPECT_EQ(r.host.screen().text(24, 35, 7), "England");
}

TEST(Exchange, AReferenceTypedWholeReplacesThePresetContinent) {
  struct Case {
    const char* keys;  // serial, then the island field over the preset "EU"
    const char* iota;
  };
  // The preset must give way when a letter is typed but stay when a digit is. The last case
  // removes EU with two backspaces before typing NA4, which has to lead to the same kind of
  // result.
  const Case cases[] = {
      {"12\rEU5\r", "EU005"},    // the whole reference: not EUEU5
      {"12\rEU005\r", "EU005"},  // five characters fit
      {"12\rAS7\r", "AS007"},    // another continent's reference
      {"12\r7\r", "EU007"},      // the number alone completes the preset
      {"12\r\b\bNA4\r", "NA004"},
  };
  for (const Case& c : cases) {
    ExchangeRun r;
    auto result = r.run(c.keys);
    ASSERT_TRUE(result) << c.keys;
    EXPECT_EQ(result->end, ExchangeEnd::Commit) << c.keys;
    EXPECT_EQ(r.entry.iota, c.iota) << c.keys;
    EXPECT_EQ(r.host.screen().text(23, 40, 5), c.iota) << c.keys;
    EXPECT_TRUE(r.ctx.editor.GivingPreset.empty());
  }
  // A reference of the log is no preset that gives way: the letter is typed into it.
  ExchangeRun worked;
  worked.entry.logIota = "EU005";
  worked.entry.workedBefore = true;
  // No Enter follows, so the script runs out with the field still open and its text can be read
  // from the screen.
  EXPECT_FALSE(worked.run("12\rA"));
  EXPECT_EQ(worked.host.screen().text(23, 40, 5), "AU005");
}

TEST(Exchange, RefusedReportIsResetAndAskedAgain) {
  ExchangeRun r(false);
  auto pending = r.run("0\r");  // 599 becomes 509
  ASSERT_FALSE(pending);
  EXPECT_EQ(r.row25().substr(0, 20), "That RST was invalid");
  EXPECT_EQ(r.host.screen().text(23, 31, 3), "599");
  EXPECT_EQ(r.beeps(), 2);  // dit, dit

  auto result = r.run("\r\r5\r\r");  // sent, received, serial, island EU
  ASSERT_TRUE(result);
  EXPECT_EQ(result->end, ExchangeEnd::Commit);
  EXPECT_EQ(r.entry.rstSent, "599");
  EXPECT_EQ(r.entry.keyerRst, "5NN");
  EXPECT_EQ(r.entry.serial, "0005");
  EXPECT_EQ(r.entry.iota, "");  // the continent alone means no reference
  EXPECT_FALSE(r.entry.newMult);
}

TEST(Exchange, RefusedReceivedReportFallsBackToTheDefault) {
  ExchangeRun r(false);
  // Differs from the default on purpose: the field must come back as 599, not as the 579 it held
  // before.
  r.entry.rstRcvd = "579";
  // Sent accepted; received cut to 57 and left by Tab, which skips the editor's checks.
  ASSERT_FALSE(r.run("\r" + std::string(1, 8) + "\t"));
  EXPECT_EQ(r.row25().substr(0, 20), "That RST was invalid");
  EXPECT_EQ(r.host.screen().text(23, 35, 3), "599");
}

TEST(Exchange, RefusedIslandReferenceKeepsTheField) {
  ExchangeRun r;
  // Without a continent there is no preset, so the typed reference stands alone in the field.
  r.entry.continent = "";
  ASSERT_FALSE(r.run("1\rXX005\r"));
  EXPECT_EQ(r.row25().substr(0, 16), "*XX005*  Invalid");
  EXPECT_EQ(r.host.screen().text(25, 35, 22), "Invalid Continent - XX");
  EXPECT_FALSE(r.entry.iotaGood);
  // Tab leaves it silently refused; EU0A5 is refused with the cursor on the A.
  ExchangeRun tab;
  tab.entry.continent = "";
  ASSERT_FALSE(tab.run("1\rEU0A5\t"));
  EXPECT_EQ(tab.row25().substr(0, 16), std::string(16, ' '));
  // The field starts at column 40 and the A of EU0A5 is its fourth character, hence 40 + 3.
  EXPECT_EQ(tab.host.screen().col(), 40 + 3);
}

// A reference IOTA.REF does not list is taken when the field is left again
// with it; one the station already has in the log is taken at once.
TEST(Exchange, UnlistedIslandIsTakenOnTheSecondEnter) {
  const std::string warning = "EU999 is not in IOTA.REF - Enter again to take it";
  auto unlisted = [](const std::string& ref) { return ref != "EU999" && ref != "EU998"; };
  ExchangeRun r;
  r.ctx.islandListed = unlisted;
  ASSERT_FALSE(r.run("1\r999\r"));
  EXPECT_EQ(r.row25().substr(0, warning.size()), warning);
  EXPECT_EQ(r.host.screen().text(23, 40, 5), "EU999");
  EXPECT_EQ(r.beeps(), 2);  // the error beep
  EXPECT_FALSE(r.entry.iotaGood);

  ExchangeRun taken;
  taken.ctx.islandListed = unlisted;
  auto result = taken.run("1\r999\r\r");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->end, ExchangeEnd::Commit);
  EXPECT_EQ(taken.entry.iota, "EU999");
  EXPECT_EQ(taken.multAsked, std::vector<std::string>{"EU999"});
  EXPECT_EQ(taken.row25().substr(0, 33), std::string(33, ' ')) << "the warning goes once answered";

  // Another unlisted number is warned about in its turn.
  ExchangeRun other;
  other.ctx.islandListed = unlisted;
  ASSERT_FALSE(other.run("1\r999\r\b8\r"));
  EXPECT_EQ(other.row25().substr(0, 6), "EU998 ");

  ExchangeRun listed;
  listed.ctx.islandListed = unlisted;
  ASSERT_TRUE(listed.run("1\r5\r"));
  EXPECT_EQ(listed.entry.iota, "EU005");

  ExchangeRun worked;
  worked.ctx.islandListed = unlisted;
  worked.entry.workedBefore = true;
  worked.entry.logIota = "EU999";
  auto again = worked.run("1\r\r");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->end, ExchangeEnd::Commit);
  EXPECT_EQ(worked.entry.iota, "EU999");
}

TEST(Exchange, StationKeepsItsReference) {
  struct Case {
    const char* logIota;
    const char* typed;  // over the preset
    const char* message;
  };
  const Case cases[] = {
      {"EU005", "EU115", "IOTA must be .EU005.  Edit later."},
      {"", "EU005", "IOTA must be .Blank..  Edit later."},
  };
  for (const Case& c : cases) {
    ExchangeRun r;
    r.entry.workedBefore = true;
    r.entry.logIota = c.logIota;
    // The preset is the log reference (or the continent); clear it first.
    ASSERT_FALSE(r.run("3\r" + std::string(5, 8) + c.typed + "\r"));
    std::string message = c.message;
    EXPECT_EQ(r.row25().substr(0, message.size()), message) << c.typed;
    // The field is filled again with the station's own reference, padded with dots to five places;
    // without a reference it shows five dots.
    EXPECT_EQ(r.host.screen().text(23, 40, 5), (std::string(c.logIota) + ".....").substr(0, 5));
  }
}

TEST(Exchange, WorkedStationGetsItsReferenceAndSerialWarning) {
  ExchangeRun r;
  r.entry.workedBefore = true;
  r.entry.logIota = "EU005";
  r.entry.lastSerial = 20;
  r.entry.lastSerialText = "020";
  // Serial 12 is lower than the 20 of the earlier QSO, which brings a warning and a pause of two
  // seconds but does not refuse the entry. The second Enter accepts the reference preset from the
  // log.
  auto result = r.run("12\r\r");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->end, ExchangeEnd::Commit);
  EXPECT_EQ(r.entry.iota, "EU005");
  EXPECT_EQ(r.entry.serial, "0012");
  ASSERT_EQ(r.host.pauses.size(), 1u);
  EXPECT_DOUBLE_EQ(r.host.pauses[0], 2);

  ExchangeRun shown;
  shown.entry.workedBefore = true;
  shown.entry.lastSerial = 20;
  shown.entry.lastSerialText = "020";
  // Stops in the island field, before a later message could replace the warning on row 25.
  ASSERT_FALSE(shown.run("12\r"));
  EXPECT_EQ(shown.row25().substr(0, 43), " Warning - Check Serial - previous QSO 020 ");
}

TEST(Exchange, Dupes) {
  // A dupe carries the reference of the QSO it duplicates and scores nothing.
  ExchangeRun same;
  same.entry.dupe = same.entry.workedBefore = true;
  // Starts at 15 so that the 0 below shows that the exchange itself takes the points away.
  same.entry.points = 15;
  same.entry.logIota = same.entry.dupeIota = "EU005";
  auto result = same.run("3\r\r");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->end, ExchangeEnd::Commit);
  EXPECT_EQ(same.entry.points, 0);
  EXPECT_FALSE(same.entry.newMult);

  // Emptying the serial of a dupe throws the entry away.
  ExchangeRun emptied;
  emptied.entry.dupe = emptied.entry.workedBefore = true;
  auto abandoned = emptied.run("\r");
  ASSERT_TRUE(abandoned);
  EXPECT_EQ(abandoned->end, ExchangeEnd::NewEntry);
  EXPECT_EQ(emptied.entry.call, "");

  // "-" abandons any field.
  ExchangeRun minus;
  auto dropped = minus.run("-");
  ASSERT_TRUE(dropped);
  EXPECT_EQ(dropped->end, ExchangeEnd::NewEntry);
}

TEST(Exchange, DupeWithAnotherReferenceIsRefused) {
  ExchangeRun r;
  r.entry.dupe = r.entry.workedBefore = true;
  // The log gives no reference for the station but the duplicated QSO has one, so the latter must
  // be what the message names and the field receives.
  r.entry.logIota = "";
  r.entry.dupeIota = "EU005";
  ASSERT_FALSE(r.run("3\r\r"));  // the continent alone: no reference
  std::string message = "Dupe - IOTA must be .EU005.  Edit later if necessary.";
  EXPECT_EQ(r.row25().substr(0, message.size()), message);
  EXPECT_EQ(r.host.screen().text(23, 40, 5), "EU005");
}

TEST(Exchange, IncompleteEntryCyclesAndBadCallGoesBack) {
  // Reports entered: the island left with Tab goes back to the callsign; with
  // every report 59(9) it goes on to the report received.
  ExchangeRun entered(false);
  // Two Enters accept the reports, 1 is the serial, and Tab leaves the island with 5 typed. Tab
  // moves on without committing, even though the entry is complete.
  auto back = entered.run("\r\r1\r5\t");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->end, ExchangeEnd::BackToCall);
  EXPECT_EQ(entered.entry.iota, "EU005");
  ExchangeRun fixed;
  ASSERT_FALSE(fixed.run("1\r5\t"));
  EXPECT_EQ(fixed.host.screen().row(), 23);
  EXPECT_EQ(fixed.host.screen().col(), 31 + 1);  // the report received, cursor on its second digit
  // An empty serial goes back to the report received and keeps the QSO open.
  ExchangeRun empty(false);
  ASSERT_FALSE(empty.run("\r\r\r"));
  EXPECT_FALSE(empty.entry.serialGood);
  EXPECT_EQ(empty.host.screen().col(), 35 + 1);

  ExchangeRun badCall;
  // The remaining fields are good, so the callsign alone keeps this entry from being committed.
  badCall.entry.callGood = false;
  auto bad = badCall.run("1\r5\r");
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->end, ExchangeEnd::BackToCall);
}

TEST(Exchange, MultiplierFollowsTheReferenceCommitted) {
  // EU005 (a new multiplier) typed, then emptied, then typed again.
  ExchangeRun retyped;
  retyped.host.type("1\t5\t");  // serial, island EU5 by Tab: on to the report received
  retyped.host.pressExtended(scan::ShiftTab);                         // back to the serial
  // Tab passes over the serial, Esc empties the island field, and the next Tab leaves it empty,
  // which must also drop the multiplier found for EU005.
  retyped.host.type("\t" + std::string(1, chr::Esc) + "\t");         // island emptied
  retyped.host.pressExtended(scan::ShiftTab);
  auto result = retyped.run("\t5\r");  // EU preset again, 5 typed: EU005
  ASSERT_TRUE(result);
  EXPECT_EQ(result->end, ExchangeEnd::Commit);
  EXPECT_EQ(retyped.entry.iota, "EU005");
  EXPECT_TRUE(retyped.entry.newMult);

  // EU006 (worked) typed, then the callsign corrected to a station whose
  // reference in the log is EU005, which the entry takes over.
  ExchangeRun corrected;
  // The stub calls EU006 worked, so newMult is false at this point and has to be worked out again
  // once the reference changes.
  auto back = corrected.run("1\r6\t\t");  // island by Tab, report received by Tab
  ASSERT_TRUE(back);
  ASSERT_EQ(back->end, ExchangeEnd::BackToCall);
  EXPECT_FALSE(corrected.entry.newMult);
  corrected.entry.workedBefore = true;
  corrected.entry.logIota = "EU005";
  // No keys are supplied: with the other fields already good, the exchange must commit without
  // reading one, otherwise the script would run out and there would be no result.
  auto committed = corrected.run("");
  ASSERT_TRUE(committed);
  EXPECT_EQ(committed->end, ExchangeEnd::Commit);
  EXPECT_EQ(corrected.entry.iota, "EU005");
  EXPECT_TRUE(corrected.entry.newMult);
}

TEST(Exchange, CallBeginningWithZeroIsNotCommitted) {
  ExchangeRun r;
  // The leading zero is the sole obstacle: callGood is still true, and serial and island are
  // filled in. The cursor is sent to character 1, where the letter O was probably meant.
  r.entry.call = "0ZZ9ZZ";
  auto result = r.run("1\r5\r");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->end, ExchangeEnd::BackToCall);
  EXPECT_EQ(result->callCursor, 1);
  EXPECT_EQ(r.row25().substr(0, 19), "First character O ?");
}

TEST(Exchange, RandomReportSkipsToTheSerial) {
  ExchangeRun r(false);
  r.ctx.randomRst = true;
  r.entry.rstSent = "479";
  // The first key already lands in the serial, although the reports are not fixed, because a
  // random report needs no typing. The 479 has to survive, not be replaced by the default.
  auto result = r.run("8\r5\r");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->end, ExchangeEnd::Commit);
  EXPECT_EQ(r.entry.rstSent, "479");
  EXPECT_EQ(r.entry.serial, "0008");
}

TEST(TimeEntry, PromptShowsTheAcceptedTime) {
  test::TestHost host;
  EntryColours colours;
  int hour = 12, minute = 50;
  // 123 has the wrong length, 10 would run back from 12:50 and asks for the hour, and 1310 is
  // accepted. The prompt repeats until an answer is usable.
  host.type("123\r10\r1310\r");
  TimePrompt t = TimeEntry(host, hour, minute, true, colours);
  EXPECT_EQ(t.kind, TimePrompt::Time);
  EXPECT_EQ(t.hour + t.minute, "1310");
  EXPECT_EQ(host.screen().text(23, 6, 6), "13:10 ");
  // The message of the last refusal is still there after the accepted time.
  EXPECT_EQ(host.screen().text(25, 2, 19), "Hour Needed - HHMM ");
  // hour and minute are passed by reference and now hold the accepted time, which the next call
  // compares against.
  EXPECT_EQ(hour, 13);
  EXPECT_EQ(minute, 10);

  host.type("0005\r");
  EXPECT_EQ(TimeEntry(host, hour, minute, true, colours).kind, TimePrompt::DayChange);
  EXPECT_EQ(hour, 0);
  // The day change has set the hour to 0, so the same 0005 no longer runs backwards and is taken
  // as a time. The second line is left for the following call, where b20 comes back in capitals.
  host.type("0005\rb20\r");
  EXPECT_EQ(TimeEntry(host, hour, minute, true, colours).kind, TimePrompt::Time);
  TimePrompt band = TimeEntry(host, hour, minute, true, colours);
  EXPECT_EQ(band.kind, TimePrompt::Command);
  EXPECT_EQ(band.command, "B20");
}

}  // namespace
}  // namespace qz
