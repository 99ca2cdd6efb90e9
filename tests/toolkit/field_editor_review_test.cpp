#include <gtest/gtest.h>

#include "support/test_host.h"
#include "toolkit/field_editor.h"

namespace qz {
namespace {

struct Field {
  Field() { host.idlePollLimit = 5000; }
  void run() {
    XXINPUT(host, shared, text, mode, minn, maxx, row, col, curpos, endkey, keycode, alldig, insrt,
            qsonum, fg, bg, beepon);
  }
  test::TestHost host;
  FieldEditorShared shared;
  std::string text;
  std::string mode = "C";
  int minn = 3, maxx = 12, row = 22, col = 2;
  int curpos = 0, endkey = -1, keycode = -1, alldig = -1, insrt = 0;
  int qsonum = 1, fg = 15, bg = 1, beepon = 1;
};

// A refused Shift-Tab keeps the field open; the idle return that follows must
// read as a time-out, not as a key passed back.
TEST(FieldEditorReview, RefusedShiftTabLeavesNoKeyForTheTimeOut) {
  Field f;
  f.host.type("abc");
  f.host.pressExtended(scan::ShiftTab);
  f.run();
  EXPECT_EQ(f.host.screen().text(25, 2, 25), "CALL needs a number.     ");
  EXPECT_EQ(f.shared.HotKey, 0);
  EXPECT_EQ(f.endkey, 0);
  EXPECT_EQ(f.keycode, 0);
  EXPECT_EQ(f.curpos, 4);
}

}  // namespace
}  // namespace qz
