/*
 * Runs the demo program in a real tmux session and judges it by the text on its pane. One live
 * program goes through the steps in order: first drawing, tick, keys, resizing, quitting. Waiting
 * for a text after each step keeps the test from running ahead of the program.
 */
#include <gtest/gtest.h>

#include "support/test_host.h"
#include "support/tmux_session.h"

namespace qz {
namespace {

TEST(RealHostSmoke, DrawsBoxesAndDecodesKeysInTmux) {
  if (!test::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  test::TempDir dir;
  test::TmuxSession tmux({QZ_HOST_DEMO_BINARY}, dir.path());
  ASSERT_TRUE(tmux.started());
  ASSERT_TRUE(tmux.waitFor("READY")) << tmux.pane();
  // One snapshot serves the three box checks, so it is taken only once READY is up.
  std::string pane = tmux.pane();
  EXPECT_NE(pane.find("\xE2\x95\x94\xE2\x95\x90\xE2\x95\x90"), std::string::npos) << pane;  // top
  EXPECT_NE(pane.find("\xE2\x95\x91  HOST DEMO \xC2\xB7 KEYS  \xE2\x95\x91"), std::string::npos) << pane;
  EXPECT_NE(pane.find("\xE2\x95\x9A"), std::string::npos) << pane;  // bottom left
  EXPECT_TRUE(tmux.waitFor("TICK 2")) << "the tick does not fire";

  struct Case {
    std::vector<std::string> keys;
    const char* shown;
  };
  // A character key shows its code first (a is 97:0), the others a 0 and then their code (F1 is
  // 0:59).
  const Case cases[] = {
      {{"F1"}, "KEY 0:59."},     {{"S-F1"}, "KEY 0:84."}, {{"C-F5"}, "KEY 0:98."},
      {{"M-F2"}, "KEY 0:105."},  {{"F12"}, "KEY 0:134."}, {{"M-x"}, "KEY 0:45."},
      {{"Up"}, "KEY 0:72."},     {{"Down"}, "KEY 0:80."}, {{"Left"}, "KEY 0:75."},
      {{"Right"}, "KEY 0:77."},  {{"PPage"}, "KEY 0:73."}, {{"DC"}, "KEY 0:83."},
      {{"BTab"}, "KEY 0:15."},   {{"Enter"}, "KEY 13:0."}, {{"BSpace"}, "KEY 8:0."},
      {{"C-t"}, "KEY 20:0."},    {{"Escape"}, "KEY 27:0."}, {{"a"}, "KEY 97:0."},
  };
  for (const auto& c : cases) {
    // No two rows expect the same text, so what the previous key left on the pane cannot satisfy
    // this wait.
    tmux.sendKeys(c.keys);
    EXPECT_TRUE(tmux.waitFor(c.shown, 5)) << c.keys[0] << "\n" << tmux.pane();
  }

  // Too small a window gets the request; the screen comes back with the size.
  tmux.resize(60, 20);
  EXPECT_TRUE(tmux.waitFor("Please make this terminal", 5)) << tmux.pane();
  tmux.resize(80, 25);
  EXPECT_TRUE(tmux.waitFor("HOST DEMO", 5)) << tmux.pane();

  tmux.sendKeys({"M-q"});
  // Polls for about two seconds at most, 100 times 20 ms.
  for (int i = 0; i < 100 && tmux.alive(); ++i) usleep(20000);
  EXPECT_FALSE(tmux.alive()) << "Alt-Q did not end the program";
}

}  // namespace
}  // namespace qz
