#include "spots/spot_line.h"

#include <gtest/gtest.h>

#include <random>

#include "spots/island_reference.h"
#include "spots/telnet.h"

namespace qz {
namespace {

struct SpotCase {
  const char* line;
  long hertz;
  const char* call;
  const char* comment;
  const char* time;
  const char* spotter;
};

// The forms of the common node programs, with their variations of spacing
// and of the frequency's decimals.
TEST(SpotLine, ReadsTheFormsOfTheCommonNodePrograms) {
  const SpotCase cases[] = {
      // DXSpider
      {"DX de PA3XYZ:     14025.0  EA8/ZZ9ZZ    IOTA AF-004 up 1               1230Z", 14025000,
       "EA8/ZZ9ZZ", "IOTA AF-004 up 1", "1230", "PA3XYZ"},
      // DXSpider with the spotter's grid square after the time
      {"DX de G4ABC:       7012.5  ZZ9ZZ/P      EU005 tnx                      0905Z IO91", 7012500,
       "ZZ9ZZ/P", "EU005 tnx", "0905", "G4ABC"},
      // AR-Cluster, a skimmer spotter, two decimals
      {"DX de K1TTT-#:   21030.10  ZZ1AB        CW 12 dB 25 WPM CQ             1231Z", 21030100,
       "ZZ1AB", "CW 12 dB 25 WPM CQ", "1231", "K1TTT-#"},
      // CC Cluster: no decimals, a grid square, a bell in the comment
      {"DX de W3LPL:      28495  zz2cd        \x07OC-012 loud                   2359Z FN20",
       28495000, "ZZ2CD", "OC-012 loud", "2359", "W3LPL"},
      // A long spotter runs into the frequency; an empty comment
      {"DX de IK2ABCDEF-2:3520.9  ZZ3EF                                        0001Z", 3520900,
       "ZZ3EF", "", "0001", "IK2ABCDEF-2"},
      // No time at all; "Dx de" as some nodes write it
      {"Dx de ZZ4GH:  14260.000  ZZ5IJ  NA-001", 14260000, "ZZ5IJ", "NA-001", "", "ZZ4GH"},
  };
  for (const SpotCase& c : cases) {
    SCOPED_TRACE(c.line);
    std::optional<SpotLine> s = ParseSpotLine(c.line);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->hertz, c.hertz);
    EXPECT_EQ(s->call, c.call);
    EXPECT_EQ(s->comment, c.comment);
    EXPECT_EQ(s->time, c.time);
    EXPECT_EQ(s->spotter, c.spotter);
  }
}

TEST(SpotLine, EveryOtherLineIsNoSpot) {
  for (const char* line : {
           "",
           "login: ",
           "Hello ZZ9ZZ, this is GB7XYZ in London",
           "WWV de W0MU <18>:   SFI=70, A=4, K=1, No Storms -> No Storms",
           "To ALL de ZZ1AB: contest tomorrow",
           "ZZ9ZZ de GB7XYZ 02-Jan-2027 1230Z dxspider >",
           "DX de ZZ1AB 14025.0 ZZ9ZZ no colon 1230Z",           // no spotter colon
           "DX de ZZ1AB:  14O25.0  ZZ9ZZ  letter in frequency",  // malformed frequency
           "DX de ZZ1AB:  14025.0001  ZZ9ZZ  four decimals",
           "DX de ZZ1AB:  99999999  ZZ9ZZ  beyond every band",
           "DX de ZZ1AB:  14025.0  TEST  no digit in the call",
           "DX de ZZ1AB:  14025.0  ZZ9ZZ/ABCDEFGHIJ  call too long",
           "DX de ZZ1AB:  14025.0",  // cut after the frequency
           "DX de :  14025.0  ZZ9ZZ  no spotter",
       }) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(ParseSpotLine(line));
  }
}

TEST(IslandInComment, TakesTheFormsHuntersWriteCheckedAgainstTheKnownIslands) {
  const IslandKnown known = [](const std::string& r) { return r != "EU999"; };
  const struct {
    const char* comment;
    const char* island;
  } cases[] = {
      {"EU-005", "EU005"},
      {"EU005", "EU005"},
      {"EU 005", "EU005"},
      {"IOTA EU-5", "EU005"},
      {"iota eu 5 tnx", "EU005"},
      {"IOTA: OC-12", "OC012"},
      {"up 1 na-001 loud", "NA001"},
      {"EU999 first, then AF-004", "AF004"},  // an unknown group is passed over
      {"SA 5 dB", ""},                        // a blank and a short number need IOTA before
      {"TEU005 EU0051 EU005A", ""},           // inside words
      {"EU-000", ""},
      {"CQ TEST", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.comment);
    EXPECT_EQ(IslandInComment(c.comment, known), c.island);
  }
}

// Whatever a node sends: random bytes, and spot lines cut or spoilt at
// random, never crash a reader, and no line grows without bound.
TEST(SpotLine, RandomBytesNeverBreakTheReaders) {
  std::mt19937 random(23);
  const std::string good =
      "DX de PA3XYZ:     14025.0  ZZ1AB        IOTA EU-005 up 1               1230Z\r\n";
  TelnetStream telnet;
  size_t spots = 0;
  for (int round = 0; round < 2000; ++round) {
    std::string bytes = good.substr(0, random() % (good.size() + 1));
    for (int i = static_cast<int>(random() % 40); i > 0; --i) {
      if (!bytes.empty() && random() % 2)
        bytes[random() % bytes.size()] = static_cast<char>(random());
      else
        bytes += static_cast<char>(random());
    }
    std::vector<std::string> lines;
    std::string reply;
    telnet.feed(bytes, lines, reply);
    for (const std::string& l : lines) {
      ASSERT_LE(l.size(), TelnetStream::kMaxLine);
      if (std::optional<SpotLine> spot = ParseSpotLine(l)) {
        ++spots;
        EXPECT_GT(spot->hertz, 0);
        EXPECT_LE(spot->call.size(), 12u);
      }
      const std::string island = IslandInComment(l, nullptr);
      EXPECT_TRUE(island.empty() || island.size() == 5u);
    }
    EXPECT_EQ(reply.size() % 3, 0u);  // refusals only, three bytes each
  }
  EXPECT_GT(spots, 0u);  // some lines came through whole
}

}  // namespace
}  // namespace qz
