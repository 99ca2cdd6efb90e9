#include <gtest/gtest.h>

#include "support/test_host.h"
#include "support/tmux_session.h"

namespace qz {
namespace {

// Text typed literally may start with "-" (the field editor's minus key):
// it must reach the program, not be taken for an option of tmux.
TEST(TmuxSession, TextStartingWithMinusIsTyped) {
  if (!test::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  test::TempDir dir;
  test::TmuxSession tmux({QZ_HOST_DEMO_BINARY}, dir.path());
  ASSERT_TRUE(tmux.started());
  ASSERT_TRUE(tmux.waitFor("READY")) << tmux.pane();
  tmux.sendText("-x");
  EXPECT_TRUE(tmux.waitFor("KEY 120:0.", 5)) << tmux.pane();
}

}  // namespace
}  // namespace qz
