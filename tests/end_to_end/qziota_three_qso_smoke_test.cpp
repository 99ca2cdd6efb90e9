// The real logger in a real terminal: a new contest, three QSOs typed through
// the keyboard, END, and the three records read back byte by byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <string>

#include "core/contest_file.h"
#include "core/operating_time.h"
#include "end_to_end/logger_in_tmux.h"
#include "support/test_host.h"

namespace qz {
namespace {

// The local time a record's DDMMYY and HHMMSS stand for; -1 when they are not digits.
std::time_t recordTime(const std::string& record) {
  std::string stamp = record.substr(14, 12);
  if (stamp.find_first_not_of("0123456789") != std::string::npos) return -1;
  auto two = [&](size_t at) { return std::stoi(stamp.substr(at, 2)); };
  std::tm t{};
  t.tm_mday = two(0);
  t.tm_mon = two(2) - 1;
  t.tm_year = 100 + two(4);
  t.tm_hour = two(6);
  t.tm_min = two(8);
  t.tm_sec = two(10);
  t.tm_isdst = -1;
  if (t.tm_mday < 1 || t.tm_mday > 31 || t.tm_mon < 0 || t.tm_mon > 11 || t.tm_hour > 23 ||
      t.tm_min > 59 || t.tm_sec > 59)
    return -1;
  return std::mktime(&t);
}

// Now as the header stores it, for a moment of the local clock.
long headerNow(std::time_t when) {
  std::tm t{};
  localtime_r(&when, &t);
  return nowSeconds(Date{t.tm_mday, t.tm_mon + 1, t.tm_year + 1900},
                    t.tm_hour * 3600.0 + t.tm_min * 60 + t.tm_sec);
}

TEST(QziotaSmoke, LogsThreeQsosAndStoresEachRecordExactly) {
  if (!test::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  test::TempDir dir;
  test::LoggerInTmux logger(dir.path(), "three");
  ASSERT_TRUE(logger.started());
  std::string failedAt;
  ASSERT_TRUE(logger.createContest("g4xyz", "Three Test", false, failedAt)) << failedAt;
  test::TmuxSession& tmux = logger.tmux();
  EXPECT_EQ(logger.text(14, 1, 47), " Band Time  QSO  Call     RST Out In   Srl IOTA");

  const std::time_t before = std::time(nullptr);
  // Reports not fixed: call, RST sent (the cursor on its second digit), RST
  // received, serial, then the island number after the preset continent.
  tmux.sendText("ea8zz\r\r79\r7\r4\r");  // a new multiplier, AF004
  ASSERT_TRUE(logger.waitForEntry(2)) << tmux.pane();
  const std::string logLine = " 001  EA8ZZ        599 579  007 AF004 Mult";
  EXPECT_EQ(logger.text(21, 12, static_cast<int>(logLine.size())), logLine) << tmux.pane();
  tmux.sendText("ea8ab\r79\r\r123\r4\r");  // the same island again: no multiplier
  ASSERT_TRUE(logger.waitForEntry(3)) << tmux.pane();
  tmux.sendText("b40\r");
  ASSERT_TRUE(logger.waitForText(23, 1, " 40m")) << tmux.pane();
  tmux.sendText("g3abc\r\r\r5\r5\r");  // own country on a new island EU005: 2 points
  ASSERT_TRUE(logger.waitForEntry(4)) << tmux.pane();
  const std::time_t after = std::time(nullptr);
  // (15 + 15 + 2) points times 2 multipliers.
  EXPECT_NE(tmux.pane().find("Score:      64"), std::string::npos) << tmux.pane();

  tmux.sendText("end\r");
  ASSERT_TRUE(tmux.waitFor("END OF THE RUN", 30)) << tmux.pane();
  const std::time_t ended = std::time(nullptr);
  tmux.sendText(" ");
  for (int i = 0; i < 100 && tmux.alive(); ++i) usleep(100'000);
  EXPECT_FALSE(tmux.alive());

  std::string file = dir.read("THREE.ALL");
  ASSERT_EQ(file.size(), 15u * kRecordBytes);
  for (size_t line = 0; line < 15; ++line)
    EXPECT_EQ(file.substr(line * kRecordBytes + kRecordLength, 2), "\r\n") << "line " << line + 1;
  auto record = [&](int n) {
    return file.substr(static_cast<size_t>(11 + n) * kRecordBytes, kRecordLength);
  };
  // Everything but the date and time, which are checked below.
  struct Expected {
    std::string head;  // mode, band, callsign
    std::string tail;  // RSTs, serial, IOTA, flags, QSO number, points
  };
  const Expected expected[] = {
      {"03EA8ZZ       ", "5995790007AF004   M 0001  15"},
      {"03EA8AB       ", "5795990123AF004     0002  15"},
      {"04G3ABC       ", "5995990005EU005   M 0003  02"},
  };
  std::time_t previous = before - 1;
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE("QSO " + std::to_string(n));
    std::string r = record(n);
    EXPECT_EQ(r.substr(0, 14), expected[n - 1].head);
    EXPECT_EQ(r.substr(26), expected[n - 1].tail);
    // Stamped from the clock while it was being logged, in logging order.
    std::time_t at = recordTime(r);
    EXPECT_GE(at, previous) << r.substr(14, 12);
    EXPECT_LE(at, after + 1) << r.substr(14, 12);
    previous = at;
  }

  ContestHeader header = parseHeader(file.substr(0, kRecordLength));
  EXPECT_EQ(file.substr(0, 4), "  16");
  EXPECT_EQ(header.qsoCount, 3);
  EXPECT_EQ(header.creator, "V1.00");
  // The END rewrite stamped the header with the clock of the day.
  long stampFrom = headerNow(before - 1), stampTo = headerNow(ended + 1);
  if (stampFrom <= stampTo) {  // unless the year turned meanwhile
    EXPECT_GE(header.timeStamp, stampFrom);
    EXPECT_LE(header.timeStamp, stampTo);
  }
  EXPECT_EQ(file.substr(kRecordBytes, 6), "G4XYZ ");
  EXPECT_EQ(file.substr(2 * kRecordBytes, 11), "Three Test ");
  EXPECT_EQ(file.substr(8 * kRecordBytes, 3), "CW ");
}

}  // namespace
}  // namespace qz
