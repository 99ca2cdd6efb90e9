/*
 * Drives the write-retry helpers with a TestHost whose queued keys play the operator and whose
 * screen, tones and tick can be checked afterwards. The keys are queued before the call, because
 * the helper reads them while it runs. The write itself is a lambda that counts its attempts and
 * reports failure by returning false with a reason in its string argument. The last test puts a
 * real ContestFile behind the lambda.
 */
#include "core/write_retry.h"

#include <gtest/gtest.h>

#include "core/contest_file.h"
#include "support/test_host.h"

namespace qz {
namespace {

using test::TestHost;

TEST(WriteRetry, ASucceedingWriteShowsNothing) {
  TestHost host;
  host.screen().put(25, 2, "Old message", 7, 0);
  int calls = 0;
  writeWithRetry(host, "FRED.ALL", [&](std::string&) { return ++calls > 0; });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(host.screen().text(25, 2, 11), "Old message");
  EXPECT_TRUE(host.tones.events.empty());
}

// A step that may be given up offers Esc; the plain retry does not take it.
TEST(WriteRetry, EscGivesUpOnlyWhereOffered) {
  TestHost host;
  host.screen().put(25, 2, "Old message", 7, 0);
  // The r answers the first failure and the Esc the second, hence two calls and a false result.
  host.type("r").press(Key::character(chr::Esc));
  int calls = 0;
  EXPECT_FALSE(tryWithRetry(host, "FRED.ALL", [&](std::string& error) {
    ++calls;
    error = "Read-only file system";
    return false;
  }));
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(host.screen().text(25, 2, 11), "Old message");
  EXPECT_EQ(writeFailureMessage("FRED.ALL", "Read-only file system", true),
            " Cannot write FRED.ALL: Read-only file system - R to retry, Esc to go back ");

  // Esc now comes first: it must be read and passed over, so that r brings the second call and no
  // key is left.
  host.press(Key::character(chr::Esc)).type("r");
  calls = 0;
  writeWithRetry(host, "FRED.ALL", [&](std::string& error) {
    error = "No space left on device";
    return ++calls == 2;
  });
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(host.keysLeft(), 0u);
}

TEST(WriteRetry, AsksUntilTheWriteSucceedsAndRestoresTheMessageLine) {
  TestHost host;
  host.screen().put(25, 2, "Old message", 14, 1);
  // Putting empty text leaves the cursor at row 10, column 5, which the checks at the end expect
  // back.
  host.screen().put(10, 5, "", 3, 2);
  // Other keys are not a retry: only R or Enter try again.
  host.type("xR").press(Key::extended(scan::F1)).press(Key::character(chr::Enter));
  int calls = 0;
  std::vector<std::string> shown;
  writeWithRetry(host, "FRED.ALL", [&](std::string& error) {
    // Read inside the second and third attempts, so the message must still be up while a retry
    // runs.
    if (calls > 0) shown.push_back(host.screen().rowText(25));
    ++calls;
    if (calls < 3) {
      error = "No space left on device";
      return false;
    }
    return true;
  });
  EXPECT_EQ(calls, 3);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].substr(0, 64),
            "  Cannot write FRED.ALL: No space left on device - R to retry   ");
  // One tone for each of the two failures; the ignored x and F1 add none.
  EXPECT_EQ(host.tones.events.size(), 2u);
  EXPECT_EQ(host.keysLeft(), 0u);
  EXPECT_EQ(host.screen().text(25, 2, 11), "Old message");
  EXPECT_EQ(host.screen().cell(25, 2).fg, 14);
  EXPECT_EQ(host.screen().cell(25, 2).bg, 1);
  EXPECT_EQ(host.screen().row(), 10);
  EXPECT_EQ(host.screen().col(), 5);
  EXPECT_FALSE(host.tickSuspended());
}

TEST(WriteRetry, TheTickIsHeldWhileTheMessageIsUp) {
  TestHost host;
  int ticks = 0;
  host.setTick([&] { ++ticks; });
  host.type("r");
  int calls = 0;
  // Stays -1 if the second attempt never runs, which zero ticks could not show.
  int ticksDuringRetry = -1;
  writeWithRetry(host, "FRED.ALL", [&](std::string& error) {
    if (++calls == 1) {
      error = "Input/output error";
      return false;
    }
    ticks = 0;
    host.advance(3);  // seconds pass on the retry: the clock must not draw over row 25
    ticksDuringRetry = ticks;
    return true;
  });
  EXPECT_EQ(ticksDuringRetry, 0);
  EXPECT_FALSE(host.tickSuspended());
  host.advance(2);
  EXPECT_GT(ticks, 0);
}

TEST(WriteRetry, ALongReasonStillFitsTheLine) {
  std::string m = writeFailureMessage("FRED.ALL", std::string(200, 'x'));
  // From column 2, 79 characters end at column 80; the reason is cut, not the key hint.
  EXPECT_EQ(m.size(), 79u);
  EXPECT_EQ(m.substr(m.size() - 14), " - R to retry ");
}

TEST(WriteRetry, ARealFailingFileIsRetriedUntilItWorks) {
  test::TempDir dir;
  std::string error;
  ASSERT_TRUE(ContestFile::create("FRED.ALL", "V1.00", error));
  ContestFile file;
  // Linux opens /dev/full normally but fails writes to it with "no space left".
  ASSERT_TRUE(file.open("/dev/full", error));
  TestHost host;
  host.type("R");
  std::string record(54, 'Q');
  int tries = 0;
  writeWithRetry(host, "FRED.ALL", [&](std::string& err) {
    // The operator "made room": the second try goes to the real file.
    if (++tries == 2) file.open("FRED.ALL", err);
    return file.appendLine(record, err);
  });
  EXPECT_EQ(tries, 2);
  file.close();
  auto lines = readLines("FRED.ALL");
  // Twelve lines from create plus the one record appended on the second try.
  ASSERT_EQ(lines->size(), 13u);
  EXPECT_EQ(lines->back(), record);
}

}  // namespace
}  // namespace qz
