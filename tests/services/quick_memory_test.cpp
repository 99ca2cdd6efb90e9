#include "services/quick_memory.h"

#include <gtest/gtest.h>

#include "support/test_host.h"

namespace qz {
namespace {

RigReading rig(const std::string& frequency) { return {'2', 'A', frequency}; }

TEST(QuickMemory, EntriesHoldModeVfoFrequencyAndCall) {
  QuickMemory m;
  EXPECT_TRUE(m.store("DL1AB", rig("14025.10"), false));
  EXPECT_EQ(m.entry(1), "2A   14025.10DL1AB");
  EXPECT_EQ(QuickMemoryFrequency(m.entry(1)), "   14025.10");
  EXPECT_EQ(QuickMemoryCall(m.entry(1)), "DL1AB");
  EXPECT_TRUE(m.store("G4ABC", {}, false));  // without a radio: blanks
  EXPECT_EQ(m.entry(1), std::string(13, ' ') + "G4ABC");
  EXPECT_EQ(m.entry(2), "2A   14025.10DL1AB");
}

TEST(QuickMemory, StoringRules) {
  QuickMemory m;
  EXPECT_FALSE(m.store("", rig("14025"), false));
  EXPECT_FALSE(m.store("DL1AB", rig("14025"), true));  // a dupe is not stored
  EXPECT_TRUE(m.store("DL1AB", rig("14025"), false));
  EXPECT_FALSE(m.store("DL1AB", rig("14026"), false));  // the same call twice in a row: one entry
  EXPECT_TRUE(m.store("QSY", rig("14030"), false));
  EXPECT_TRUE(m.store("QSY", rig("14031"), false));  // tuning stores always
  EXPECT_EQ(m.count(), 3);
  // A 41st entry drops the oldest.
  QuickMemory full;
  for (int i = 1; i <= 41; ++i) full.store("K" + std::to_string(i) + "AA", rig("7000"), false);
  EXPECT_EQ(full.count(), 40);
  EXPECT_EQ(QuickMemoryCall(full.entry(1)), "K41AA");
  EXPECT_EQ(QuickMemoryCall(full.entry(40)), "K2AA");
}

TEST(QuickMemory, RetrievingEntryThreeOfFive) {
  QuickMemory m;
  for (int i = 1; i <= 5; ++i)
    m.store("K" + std::to_string(i) + "AA", rig(std::to_string(7000 + i)), false);
  // Entry 1 is K5AA, entry 3 K3AA.
  EXPECT_EQ(m.retrieve(3), "2A       7003K3AA");
  EXPECT_EQ(m.count(), 4);
  EXPECT_EQ(QuickMemoryCall(m.entry(3)), "K2AA");
  EXPECT_EQ(QuickMemoryCall(m.entry(4)), "K1AA");
  EXPECT_EQ(m.entry(5), "");
  // The next station stored takes the retrieved frequency, once.
  m.store("F5XYZ", rig("14000"), false);
  EXPECT_EQ(m.entry(1), "2A       7003F5XYZ");
  EXPECT_EQ(m.pending(), "");
  m.store("G4ABC", rig("14000"), false);
  EXPECT_EQ(m.entry(1), "2A      14000G4ABC");
  // A tuning store leaves the pending entry alone.
  m.retrieve(1);
  m.store("QSY", rig("3510"), false);
  EXPECT_EQ(m.entry(1), "2A       3510QSY");
  EXPECT_EQ(m.pending(), "2A      14000G4ABC");
}

struct Shown {
  test::TestHost host;
  QuickMemory memory;
  explicit Shown(int entries) {
    for (int i = 1; i <= entries; ++i)
      memory.store("K" + std::to_string(i) + "AA", rig(std::to_string(7000 + i)), false);
  }
  QuickMemoryChoice show(const std::vector<Key>& keys) {
    for (Key k : keys) host.press(k);
    return ShowQuickMemory(host, memory, {});
  }
  std::string at(int row) { return host.screen().text(row, 3, 20); }
};

const Key kUp = Key::extended(scan::Up), kDown = Key::extended(scan::Down),
          kEnter = Key::character('\r'), kEsc = Key::character(27);

TEST(QuickMemory, ListShowsTheNewestAtTheBottomAndRetrievesTheSelected) {
  Shown s(5);
  QuickMemoryChoice c = s.show({kUp, kUp, kEnter});
  EXPECT_EQ(c.kind, QuickMemoryChoice::Retrieved);
  EXPECT_EQ(QuickMemoryCall(c.entry), "K3AA");
  EXPECT_EQ(s.host.screen().text(1, 1, 44).substr(15, 14), " Quick Memory ");
  EXPECT_EQ(s.at(9), "       7005   K5AA  ");    // entry 1 on row 9
  EXPECT_EQ(s.at(5), "       7001   K1AA  ");    // entry 5 on row 5
  EXPECT_EQ(s.host.screen().cell(7, 3).fg, 15);  // the selected one bright
  EXPECT_EQ(s.host.screen().cell(9, 3).fg, 7);
  EXPECT_EQ(s.host.screen().text(6, 35, 8), "Retrieve");
  EXPECT_EQ(s.memory.count(), 4);
  EXPECT_FALSE(s.host.tickSuspended());
}

TEST(QuickMemory, ListStopsAtItsEndsAndPages) {
  Shown few(2);
  // Up beyond the last entry and Down below the first stay where they are.
  QuickMemoryChoice c = few.show({kUp, kUp, kUp, kDown, kDown, kDown, kUp, kEnter});
  EXPECT_EQ(QuickMemoryCall(c.entry), "K1AA");
  Shown many(12);
  c = many.show({kUp, kUp, kUp, kUp, kUp, kUp, kUp, kUp, kEsc});  // to entry 9: page 2
  EXPECT_EQ(c.kind, QuickMemoryChoice::Closed);
  EXPECT_EQ(many.at(9), "       7004   K4AA  ");  // entry 9 at the bottom of page 2
  EXPECT_EQ(many.at(6), "       7001   K1AA  ");  // entry 12
  EXPECT_EQ(many.at(5), std::string(20, ' '));
  EXPECT_EQ(many.memory.count(), 12);
}

TEST(QuickMemory, OtherKeysClose) {
  Shown s(3);
  EXPECT_EQ(s.show({Key::character('k')}).kind, QuickMemoryChoice::ClearField);
  EXPECT_EQ(s.show({Key::character('7')}).kind, QuickMemoryChoice::ClearField);
  EXPECT_EQ(s.show({Key::extended(scan::F10)}).kind, QuickMemoryChoice::Closed);
  EXPECT_EQ(s.memory.count(), 3);
  QuickMemory empty;
  test::TestHost host;
  EXPECT_EQ(ShowQuickMemory(host, empty, {}).kind, QuickMemoryChoice::Nothing);
}

}  // namespace
}  // namespace qz
