/*
 * Feeds the decoder the bytes that terminals send and checks the keys that come out. Bytes go in
 * with the time they arrived, and keys are fetched with the current time, because an unfinished
 * sequence is held back until either its rest arrives or the wait is over. The tables decode each
 * entry at once with a late clock; the later tests set the times step by step to reach the states
 * in between. No real clock is involved, so the results do not depend on the machine's speed.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qz {
namespace {

// Feeds everything at time 0 and fetches at settle. The default of 1.0 is well past the wait, so a
// lone Esc or a cut sequence is settled instead of held back.
std::vector<Key> decodeAll(const std::string& bytes, double settle = 1.0) {
  KeyDecoder d;
  d.feed(bytes, 0);
  // Fetches until the decoder has no more to give, so surplus keys show up in the count.
  std::vector<Key> keys;
  while (auto k = d.next(settle)) keys.push_back(*k);
  return keys;
}

Key ext(int code) { return Key::extended(code); }
Key ch(int c) { return Key::character(c); }

struct Case {
  const char* what;
  std::string bytes;
  Key key;
};

TEST(KeyDecoder, DecodesWhatTerminalsSend) {
  // In xterm's forms the second parameter is the modifier: 2 is shift, 3 alt, 5 ctrl. So 15;5 is
  // F5 with ctrl and gives 98, four above ctrl-F1. The sequence numbers have gaps that the key
  // codes lack: F5 and F6 arrive as 15 and 17 but are 63 and 64.
  const std::vector<Case> cases = {
      // plain characters and control keys
      {"letter", "a", ch('a')},
      {"enter CR", "\r", ch(13)},
      {"enter LF", "\n", ch(13)},
      {"backspace DEL", "\x7f", ch(8)},
      {"backspace BS", "\b", ch(8)},
      {"tab", "\t", ch(9)},
      {"ctrl-a", "\x01", ch(1)},
      {"ctrl-t", "\x14", ch(20)},
      {"ctrl-z", "\x1a", ch(26)},
      {"utf-8 e acute", "\xC3\xA9", ch(130)},
      {"utf-8 box", "\xE2\x95\x94", ch(201)},
      // function keys: xterm, VTE, tmux
      {"F1 ss3", "\x1bOP", ext(scan::F1)},
      {"F4 ss3", "\x1bOS", ext(62)},
      {"F5", "\x1b[15~", ext(63)},
      {"F6", "\x1b[17~", ext(64)},
      {"F10", "\x1b[21~", ext(scan::F10)},
      {"F11", "\x1b[23~", ext(scan::F11)},
      {"F12", "\x1b[24~", ext(scan::F12)},
      {"shift-F1 xterm", "\x1b[1;2P", ext(scan::ShiftF1)},
      {"shift-F1 old xterm", "\x1bO2P", ext(scan::ShiftF1)},
      {"shift-F10", "\x1b[21;2~", ext(93)},
      {"ctrl-F1", "\x1b[1;5P", ext(scan::CtrlF1)},
      {"ctrl-F5", "\x1b[15;5~", ext(98)},
      {"alt-F1", "\x1b[1;3P", ext(scan::AltF1)},
      {"alt-F10", "\x1b[21;3~", ext(113)},
      {"shift-F11", "\x1b[23;2~", ext(scan::ShiftF11)},
      {"ctrl-F12", "\x1b[24;5~", ext(scan::CtrlF12)},
      {"alt-F12", "\x1b[24;3~", ext(scan::AltF12)},
      // Linux console
      {"console F1", "\x1b[[A", ext(scan::F1)},
      {"console F5", "\x1b[[E", ext(63)},
      {"console shift-F3", "\x1b[25~", ext(86)},
      {"console shift-F10", "\x1b[34~", ext(93)},
      // rxvt
      {"rxvt F1", "\x1b[11~", ext(scan::F1)},
      {"rxvt ctrl-F2", "\x1b[12^", ext(95)},
      {"rxvt shift-F12", "\x1b[24$", ext(scan::ShiftF12)},
      {"rxvt alt-F3", "\x1b\x1b[13~", ext(106)},
      {"rxvt ctrl-left", "\x1bOd", ext(scan::CtrlLeft)},
      {"rxvt shift-up", "\x1b[a", ext(scan::Up)},
      // cursor block
      {"up", "\x1b[A", ext(scan::Up)},
      {"down app mode", "\x1bOB", ext(scan::Down)},
      {"left", "\x1b[D", ext(scan::Left)},
      {"right", "\x1b[C", ext(scan::Right)},
      {"home", "\x1b[H", ext(scan::Home)},
      {"home vt", "\x1b[1~", ext(scan::Home)},
      {"home rxvt", "\x1b[7~", ext(scan::Home)},
      {"end", "\x1b[F", ext(scan::End)},
      {"end vt", "\x1b[4~", ext(scan::End)},
      {"pgup", "\x1b[5~", ext(scan::PgUp)},
      {"pgdn", "\x1b[6~", ext(scan::PgDn)},
      {"ins", "\x1b[2~", ext(scan::Ins)},
      {"del", "\x1b[3~", ext(scan::Del)},
      {"ctrl-right", "\x1b[1;5C", ext(scan::CtrlRight)},
      {"ctrl-pgup", "\x1b[5;5~", ext(scan::CtrlPgUp)},
      {"ctrl-end", "\x1b[1;5F", ext(scan::CtrlEnd)},
      {"shift-tab", "\x1b[Z", ext(scan::ShiftTab)},
      // Alt with letters
      {"alt-x", "\x1bx", ext(scan::altLetter('x'))},
      {"alt-X", "\x1bX", ext(45)},
      {"alt-k", "\x1bk", ext(37)},
  };
  for (const auto& c : cases) {
    auto keys = decodeAll(c.bytes);
    // Exactly one key, so no byte of the sequence may leak out as a character. The assertion also
    // stops the test before keys[0] is read from an empty list.
    ASSERT_EQ(keys.size(), 1u) << c.what;
    EXPECT_EQ(keys[0], c.key) << c.what << ": ch " << keys[0].ch << " scan " << keys[0].scan;
  }
}

// Forms a terminal sends that are not the usual xterm defaults: the Linux
// console's back-tab (its terminfo kcbt) and xterm with modifyCursorKeys or
// modifyFunctionKeys set to 0/1 (the modifier as first parameter) or 3 (the
// sequence marked private with ">").
TEST(KeyDecoder, OtherTerminalSettingsDecodeToTheSameKeys) {
  // The final letter decides what a single parameter means: 5 before A is ctrl with the up arrow,
  // while 5 before ~ is PgUp. A ">" in front changes nothing, so >15;5~ is ctrl-F5 as before.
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

TEST(KeyDecoder, LoneEscWaitsForTheRestOfASequence) {
  KeyDecoder d;
  d.feed("\x1b", 0);
  // At 0.010 the Esc is still held and at 0.100 it is a key, so the wait must end between the two.
  EXPECT_FALSE(d.next(0.010));  // maybe the start of a sequence
  // While no key is given, pending() is what tells a held byte from an empty decoder.
  EXPECT_TRUE(d.pending());
  EXPECT_EQ(d.next(0.100), Key::character(chr::Esc));
  EXPECT_FALSE(d.pending());
}

TEST(KeyDecoder, SequenceSplitAcrossReadsIsOneKey) {
  KeyDecoder d;
  // The cuts fall inside the number 15 and before the final ~, so the parameters have to survive
  // from one feed to the next. Together the pieces are ctrl-F5, code 98, and an x that must not be
  // lost.
  d.feed("\x1b[1", 0);
  EXPECT_FALSE(d.next(0.001));
  d.feed("5;5", 0.002);
  EXPECT_FALSE(d.next(0.003));
  d.feed("~x", 0.004);
  EXPECT_EQ(d.next(0.005), Key::extended(98));
  EXPECT_EQ(d.next(0.005), Key::character('x'));
  EXPECT_FALSE(d.next(0.005));
}

TEST(KeyDecoder, BurstOfKeysKeepsItsOrder) {
  // Esc sequences stand directly against plain characters here, so each must end exactly at its
  // last byte: P closes F1 and the return after it is a key of its own.
  auto keys = decodeAll("ab\x1bOP\r\x1b[A\x7f");
  std::vector<Key> expected = {ch('a'), ch('b'), ext(scan::F1), ch(13), ext(scan::Up), ch(8)};
  EXPECT_EQ(keys, expected);
}

TEST(KeyDecoder, GarbageNeverSticks) {
  // Unknown sequences give no key, a broken one gives Esc and its bytes,
  // stray UTF-8 bytes and NUL are dropped, an endless parameter list ends.
  EXPECT_TRUE(decodeAll("\x1b[99~").empty());
  EXPECT_TRUE(decodeAll("\x1b[?1;2c").empty());  // a device answer
  // The length is given because a plain literal would end at the NUL, which would then never reach
  // the decoder.
  EXPECT_TRUE(decodeAll(std::string("\x80\xBF\0", 3)).empty());
  // A control code cannot belong to the sequence, so the bytes held so far come out as single
  // keys, and the Ctrl-C after them is kept.
  EXPECT_EQ(decodeAll("\x1b[1\x03"), (std::vector<Key>{ch(27), ch('['), ch('1'), ch(3)}));
  // 200 digits and no final byte: the decoder must give up on the sequence and hand out its Esc
  // first.
  auto longOne = decodeAll("\x1b[" + std::string(200, '1'));
  ASSERT_FALSE(longOne.empty());
  EXPECT_EQ(longOne[0], ch(27));
  // A cut UTF-8 character after the wait is dropped, what follows survives.
  KeyDecoder d;
  // Two of the three bytes of a box corner. They are held at 0.001 and gone at 1.0, without a key
  // either time.
  d.feed("\xE2\x95", 0);
  EXPECT_FALSE(d.next(0.001));
  EXPECT_FALSE(d.next(1.0));
  d.feed("q", 1.0);
  EXPECT_EQ(d.next(1.0), ch('q'));
}

TEST(KeyDecoder, EscThenKeyAfterTheWaitAreTwoKeys) {
  KeyDecoder d;
  d.feed("\x1b", 0);
  // Fetching at 0.2 settles the Esc before the x arrives. Fed together, the same two bytes would
  // be alt-x.
  EXPECT_EQ(d.next(0.2), ch(27));
  d.feed("x", 0.3);
  EXPECT_EQ(d.next(0.3), ch('x'));
}

}  // namespace
}  // namespace qz
