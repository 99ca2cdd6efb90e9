// The band map and the cluster on the logging screen: the spots of the band
// with the engine's marks, the pick into the entry (call, island, tuning),
// the screen given back whole, and the node read by the clock tick.
#include "logger/band_map.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/qso_record.h"
#include "logger/commands.h"
#include "logging_fixture.h"
#include "scoring/rescore.h"
#include "support/qso_entries.h"
#include "support/test_host.h"

namespace qz {
namespace {

Spot spot(const std::string& call, long hertz, const std::string& island = "") {
  Spot s;
  s.call = call;
  s.hertz = hertz;
  s.island = island;
  return s;
}

struct MapCase {
  std::string call;
  std::string island;
  BandMapLine::Mark mark;
};

void expectLines(const std::vector<BandMapLine>& lines, const std::vector<MapCase>& expected) {
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(expected[i].call);
    EXPECT_EQ(lines[i].spot.call, expected[i].call);
    EXPECT_EQ(lines[i].island, expected[i].island);
    EXPECT_EQ(lines[i].mark, expected[i].mark);
  }
}

TEST(BandMapLines, MarksComeFromTheEngineForTheSpotsModeAndBand) {
  ContestLog log;
  const OwnStation own{"G4ZZZ", "", "EU:G"};
  QsoEntry worked = test::entryOf("ZZ1AB", 3, 1);  // 20 m CW on EU005
  worked.iota = "EU005";
  test::commitAsLogged(log, worked, own);
  QsoEntry elsewhere = test::entryOf("ZZ4GH", 2, 1);  // 15 m CW on AF004
  elsewhere.iota = "AF004";
  test::commitAsLogged(log, elsewhere, own);
  test::commitAsLogged(log, test::entryOf("ZZ5IJ", 3, 1), own);  // 20 m CW, no island

  SpotStore store;
  store.add(spot("ZZ1AB/P", 14025000), 0);         // the same station, same band and mode
  store.add(spot("ZZ2CD", 14030000, "EU005"), 0);  // an island worked here already
  store.add(spot("ZZ3EF", 14010000, "OC012"), 0);  // an island still needed here
  store.add(spot("ZZ4GH", 14015000), 0);           // its island from the log
  store.add(spot("ZZ5IJ", 14250000), 0);           // the SSB end: not a dupe in a mixed contest
  store.add(spot("ZZ9ZZ", 21020000, "OC012"), 0);  // another band: not on this map

  expectLines(BandMapLines(log, store, 3, 1, true, 60), {{"ZZ3EF", "OC012", BandMapLine::Needed},
                                                         {"ZZ4GH", "AF004", BandMapLine::Needed},
                                                         {"ZZ1AB/P", "EU005", BandMapLine::Dupe},
                                                         {"ZZ2CD", "EU005", BandMapLine::New},
                                                         {"ZZ5IJ", "", BandMapLine::New}});
  // An edit moves the marks too: ZZ1AB's QSO made ZZ6ZZ's on OC012 frees
  // ZZ1AB (and EU005) and makes OC012 worked here.
  const RescoreRules rules{own, [](const std::string&) { return std::string("EU:G"); }};
  QsoChange change{"ZZ6ZZ", "OC012", "599", "599", "0001"};
  ASSERT_FALSE(ApplyQsoChange(log, rules, 1, change).empty());
  std::vector<BandMapLine> edited = BandMapLines(log, store, 3, 1, true, 60);
  EXPECT_EQ(edited[0].mark, BandMapLine::New);     // ZZ3EF: OC012 no longer needed
  EXPECT_EQ(edited[2].island, "");                 // ZZ1AB/P: no island in the log now
  EXPECT_EQ(edited[2].mark, BandMapLine::New);     // nor a dupe
  EXPECT_EQ(edited[3].mark, BandMapLine::Needed);  // ZZ2CD: EU005 needed again

  // A CW-only contest takes every spot as CW, whatever its frequency.
  EXPECT_EQ(BandMapLines(log, store, 3, 1, false, 60).back().mark, BandMapLine::Dupe);
  EXPECT_EQ(SpotMode(14250000, 1, false), 1);
  EXPECT_EQ(SpotMode(3590000, 1, true), 1);
  EXPECT_EQ(SpotMode(3700000, 1, true), 2);
}

// The logging screen on 20 m CW with spots in its store.
struct MapScreen : test::LoggingScreenFixture {
  std::vector<Screen> screens;  // the screen as each key was read
  MapScreen() {
    ctx.own = {"G4ZZZ", "", "EU:G"};
    ctx.lookupCountry = [](const std::string&) -> CountryFound {
      return {1, "Somewhere", "OC", "OC:ZZ"};
    };
    ctx.islandName = [](const std::string& r) {
      return r == "EU999" ? std::string() : std::string("An Island");
    };
    host.idlePollLimit = 1000;
    host.beforeKey = [this] { screens.push_back(host.screen()); };
    const double now = host.monotonicSeconds();
    ctx.spots.add(spot("ZZ1AB", 14010000, "OC012"), now - 600);
    Spot zz2cd = spot("ZZ2CD", 14020500, "OC012");
    zz2cd.spotter = "PA3XYZ";
    zz2cd.time = "1230";
    zz2cd.comment = "IOTA OC-12 up 1";
    ctx.spots.add(zz2cd, now - 60);
    ctx.spots.add(spot("ZZ3EF", 14031000), now);
  }
  std::string at(int row, int col, int width) { return host.screen().text(row, col, width); }
  // The map's line of spot i (from the top) on a screen, and the colour of its text.
  static std::string mapLine(const Screen& s, int i) { return s.text(4 + i, 42, 38); }
  static int mapFg(const Screen& s, int i) { return s.cell(4 + i, 44).fg; }
};

TEST(BandMapOnTheLoggingScreen, ListsTheBandTakesTheSpotIntoTheEntryAndTheIslandFollowsTheLog) {
  MapScreen m;
  m.host.pressExtended(scan::F12);
  m.host.pressExtended(scan::Down);
  m.host.press(Key::character(chr::Enter));  // the call into the field, its island the preset
  m.runOut("\r12\r\r");
  ASSERT_GE(m.screens.size(), 3u);
  const Screen& map = m.screens[1];  // as Down was read
  EXPECT_NE(map.text(1, 41, 40).find("Band Map 20m"), std::string::npos);
  EXPECT_EQ(m.mapLine(map, 0), "  14010.0  ZZ1AB         OC012   10m M");
  EXPECT_EQ(m.mapLine(map, 1), "  14020.5  ZZ2CD         OC012    1m M");
  EXPECT_EQ(m.mapLine(map, 2), "  14031.0  ZZ3EF                  0m  ");
  const WindowColours& c = m.windows.colours;
  EXPECT_EQ(map.cell(4, 44).bg, c.text & 7);           // the lowest spot chosen: no radio
  EXPECT_EQ(m.mapFg(map, 1), c.emphasisFg());          // needed here: bright
  EXPECT_EQ(m.mapFg(map, 2), c.normalFg());            // a new station: plain
  EXPECT_EQ(m.screens[2].cell(5, 44).bg, c.text & 7);  // Down chose the next
  EXPECT_EQ(m.screens[2].text(3, 42, 28), " PA3XYZ 1230Z IOTA OC-12 up ");  // and tells of it

  ASSERT_EQ(m.log.count(), 1);
  EXPECT_EQ(fieldOf(m.log.record(1), rec::Call), "ZZ2CD       ");
  EXPECT_EQ(fieldOf(m.log.record(1), rec::Iota), "OC012");

  // The marks follow the QSO: ZZ2CD is a dupe now and OC012 no longer needed.
  m.screens.clear();
  m.host.pressExtended(scan::F12);
  m.runOut(std::string(1, chr::Esc));
  ASSERT_EQ(m.screens.size(), 2u);
  EXPECT_EQ(m.mapLine(m.screens[1], 0).back(), ' ');
  EXPECT_EQ(m.mapLine(m.screens[1], 1).back(), 'D');
  EXPECT_EQ(m.mapFg(m.screens[1], 1), 8);  // dim
}

TEST(BandMapOnTheLoggingScreen, EscGivesTheScreenBackWhole) {
  MapScreen m;
  const std::string qso = "ZZ7AA\r12\r\r";  // something in the log window beneath the map
  m.host.type(qso);
  m.host.pressExtended(scan::F12);
  m.host.pressExtended(scan::Down);
  m.host.press(Key::character(chr::Esc));
  m.runOut("x");
  // The screens before F12 and before "x": the same cells above the message
  // line (which the reopened field has for its own messages).
  ASSERT_EQ(m.screens.size(), qso.size() + 4);
  const Screen& before = m.screens[qso.size()];
  const Screen& after = m.screens[qso.size() + 3];
  EXPECT_NE(m.mapLine(m.screens[qso.size() + 1], 0), m.mapLine(before, 0));  // the map stood there
  for (int row = 1; row < kRows; ++row)
    for (int col = 1; col <= kCols; ++col)
      ASSERT_EQ(before.cell(row, col), after.cell(row, col)) << "row " << row << " column " << col;
  EXPECT_EQ(m.log.count(), 1);
}

TEST(BandMapOnTheLoggingScreen, EnterTunesTheRadioToTheSpotAfterKeepingTheFrequencyLeft) {
  MapScreen m;
  m.ctx.rigReading = [] { return RigReading{'3', '0', "14.002.00"}; };
  std::string tuned;
  m.ctx.rigTuneToEntry = [&](const std::string& entry) { tuned = entry; };
  m.host.press(Key::character(chr::Enter));
  m.word("BANDMAP");  // the typed word: the next entry starts with the call
  EXPECT_EQ(m.ctx.savedCall, "ZZ1AB");
  EXPECT_EQ(tuned, "30  14.010.00ZZ1AB");
  EXPECT_EQ(m.ctx.quickMemory.entry(1), "30  14.002.00QSY");
}

// The node behind the test host's network line (a fake line here; the
// connection itself is tested against a node on a real socket).
struct NodeScreen : MapScreen {
  Cluster cluster{{"192.0.2.7", 7300, "G4ZZZ"}};
  test::FakeSerial* line = nullptr;
  NodeScreen() {
    ctx.cluster = &cluster;
    ctx.spotsRecordPath = "TEST.SPT";
    host.onSerialOpen = [this](test::FakeSerial& l) {
      line = &l;
      l.incoming = "login: ";
    };
  }
};

TEST(ClusterOnTheLoggingScreen, TheTickLogsInTakesTheSpotsTellsRow25AndNotesTheSpots) {
  NodeScreen n;
  n.ctx.clock.inLoggingField = true;
  ClusterClockWork(n.ctx);  // connects
  ClusterClockWork(n.ctx);  // connected: row 25 says so; the node asks for the login
  ASSERT_TRUE(n.line);
  EXPECT_EQ(n.at(25, 40, 19), " Cluster connected ");
  EXPECT_EQ(n.line->written, "G4ZZZ\r\n");
  EXPECT_FALSE(std::filesystem::exists("TEST.SPT"));  // no spot yet

  n.line->incoming =
      "DX de PA3XYZ:     14025.0  ZZ7MN        IOTA EU 5 up                   1230Z\r\n"
      "DX de PA3XYZ:     14026.0  ZZ8OP        EU999 unknown                  1230Z\r\n"
      "DX de PA3XYZ:     10110.0  ZZ9QR        OC-012 not a contest band      1230Z\r\n";
  n.host.advance(3);
  ClusterClockWork(n.ctx);
  expectLines(BandMapLines(n.log, n.ctx.spots, 3, 1, false, n.host.monotonicSeconds()),
              {{"ZZ1AB", "OC012", BandMapLine::Needed},
               {"ZZ2CD", "OC012", BandMapLine::Needed},
               {"ZZ7MN", "EU005", BandMapLine::Needed},
               {"ZZ8OP", "", BandMapLine::New},
               {"ZZ3EF", "", BandMapLine::New}});
  EXPECT_EQ(n.at(25, 40, 19), std::string(19, ' '));  // said briefly
  const std::string note = n.dir.read("TEST.SPT");
  EXPECT_EQ(note.rfind("Spots taken from 192.0.2.7:7300 on 22-07-2026 at ", 0), 0u);
  EXPECT_TRUE(note.ends_with("\r\n"));
}

TEST(ClusterOnTheLoggingScreen, ALineTypedGoesToTheNodeAndItsLastLinesAreShown) {
  NodeScreen n;
  ClusterClockWork(n.ctx);
  ClusterClockWork(n.ctx);  // connected, logged in
  n.line->incoming = "Hello G4ZZZ\r\nG4ZZZ de ZZ9NOD >\r\n";
  ClusterClockWork(n.ctx);
  n.host.type("SH/DX 20\r");
  n.host.press(Key::character(' '));  // closes the window
  EXPECT_EQ(n.word("CLUSTER").kind, CommandAction::NewEntry);
  EXPECT_EQ(n.line->written, "G4ZZZ\r\nSH/DX 20\r\n");
  const Screen& window = n.screens.back();  // as the closing key was read
  EXPECT_NE(window.text(1, 1, 80).find("Cluster node"), std::string::npos);
  EXPECT_EQ(window.text(2, 2, 10), " login:   ");
  EXPECT_EQ(window.text(3, 2, 13), " Hello G4ZZZ ");
  EXPECT_EQ(window.text(4, 2, 18), " G4ZZZ de ZZ9NOD >");
  EXPECT_EQ(n.at(2, 2, 10), n.screens.front().text(2, 2, 10));  // the screen given back

  // Without a node, or with the node lost, the operator is told so.
  MapScreen none;
  none.word("CLUSTER");
  ASSERT_FALSE(none.host.messagesAtPause.empty());
  EXPECT_EQ(none.host.messagesAtPause.back(),
            "No cluster node: set QZ_CLUSTER=host:port in QZCONFIG.TXT");
}

TEST(ClusterOnTheLoggingScreen, AFloodOfSpotsWhileTheOperatorTypesLeavesEveryKeyWhereItWent) {
  NodeScreen n;
  std::string flood;
  for (int i = 0; i < 1000; ++i)
    flood += "DX de ZZ1SKM-#:   " + std::to_string(14000 + i % 340) + ".0  ZZ" + std::to_string(i) +
             "FL        IOTA EU-005 599                   1230Z\r\n";
  n.host.onSerialOpen = [&](test::FakeSerial& l) {
    n.line = &l;
    l.incoming = "login: ";
    // Logged in: the node pours out its spots.
    l.onWrite = [&](test::FakeSerial& line, const std::string&) { line.incoming += flood; };
  };
  // Two QSOs typed a key every 0.3 s, so the clock's seconds (and the node's
  // reading) fall between the keys.
  const std::string keys = "ZZ7AA\r12\r\rZZ8BB\r13\r\r";
  double at = n.host.monotonicSeconds();
  for (char k : keys) n.host.pressAt(at += 0.3, Key::character(k));
  n.runOut("");
  ASSERT_EQ(n.log.count(), 2);
  EXPECT_EQ(fieldOf(n.log.record(1), rec::Call), "ZZ7AA       ");
  EXPECT_EQ(fieldOf(n.log.record(1), rec::Serial), "0012");
  EXPECT_EQ(fieldOf(n.log.record(2), rec::Call), "ZZ8BB       ");
  EXPECT_EQ(fieldOf(n.log.record(2), rec::Serial), "0013");
  EXPECT_EQ(n.ctx.spots.size(), 1000u + 3u);  // the flood and the three spots of the fixture
  EXPECT_EQ(n.line->written, "G4ZZZ\r\n");
}

}  // namespace
}  // namespace qz
