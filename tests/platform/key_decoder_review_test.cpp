#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qz {
namespace {

std::vector<Key> decodeAll(const std::string& bytes) {
  KeyDecoder d;
  d.feed(bytes, 0);
  std::vector<Key> keys;
  while (auto k = d.next(1.0)) keys.push_back(*k);
  return keys;
}

// Forms a terminal sends that are not the usual xterm defaults: the Linux
// console's back-tab (its terminfo kcbt) and xterm with modifyCursorKeys or
// modifyFunctionKeys set to 0/1 (the modifier as first parameter) or 3 (the
// sequence marked private with ">").
TEST(KeyDecoder, OtherTerminalSettingsDecodeToTheSameKeys) {
  struct Case {
    const char* what;
    std::string bytes;
    Key key;
  };
  const std::vector<Case> cases = {
      {"console shift-tab", "\x1b\t", Key::extended(scan::ShiftTab)},
      {"ctrl-up, modifier first", "\x1b[5A", Key::extended(141)},
      {"ctrl-left, modifier first", "\x1b[5D", Key::extended(scan::CtrlLeft)},
      {"alt-home, modifier first", "\x1b[3H", Key::extended(151)},
      {"shift-F1 private", "\x1b[>1;2P", Key::extended(scan::ShiftF1)},
      {"alt-F4 private", "\x1b[>1;3S", Key::extended(scan::AltF1 + 3)},
      {"ctrl-F5 private", "\x1b[>15;5~", Key::extended(scan::CtrlF1 + 4)},
      {"ctrl-right private", "\x1b[>1;5C", Key::extended(scan::CtrlRight)},
  };
  for (const auto& c : cases) {
    auto keys = decodeAll(c.bytes);
    ASSERT_EQ(keys.size(), 1u) << c.what;
    EXPECT_EQ(keys[0], c.key) << c.what << ": ch " << keys[0].ch << " scan " << keys[0].scan;
  }
  // Answers of the terminal with other private markers stay no key at all.
  EXPECT_TRUE(decodeAll("\x1b[>41;354;0c").empty());
  EXPECT_TRUE(decodeAll("\x1b[?62;22c").empty());
}

}  // namespace
}  // namespace qz
