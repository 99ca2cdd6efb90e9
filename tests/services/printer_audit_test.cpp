/*
 * Checks audit printing at three levels: the text AuditLine builds from a 54-character record, the
 * outcome and message PrintAuditLine gives on a simulated host, and a print through the real port
 * code to a pseudo-terminal. The tests share one constant record and alter only copies of it. The
 * simulated host keeps its printed lines, pauses and printer status between calls, so later checks
 * build on earlier ones.
 */
#include "services/printer_audit.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <filesystem>

#include "platform/printer_port.h"
#include "support/test_host.h"

namespace qz {
namespace {

//                          mode band call        date  time  RSTs  srl  IOTA  D M  QSO   pts
const std::string kRecord =
    "03DL1AB       220726123456599579001"
    "2EU005   M 0007  15";

TEST(PrinterAudit, LinesOfTheThreeKinds) {
  ASSERT_EQ(kRecord.size(), 54u);
  // Columns 1 to 60 from the record, the information from column 61.
  EXPECT_EQ(AuditLine(kAuditQso, kRecord, "Hans Meier          "),
            "      007  12:34   20   CW   599   DL1AB        579 012EU005Hans Meier");
  EXPECT_EQ(AuditLine(kAuditEdit, kRecord, "ignored"),
            "Edit  007  12:34   20   CW   599   DL1AB        579 012EU005");
  // The band line blanks both reports, the serial and the IOTA reference but keeps its 60 columns.
  EXPECT_EQ(AuditLine(kAuditBand, kRecord, "ignored"),
            "Band  007  12:34   20   CW         DL1AB                    ");
  // Four-digit numbers lose only a leading zero: 0007 prints as " 007" and 0012 as " 012", while
  // 1234 and 1012 fill all four columns.
  std::string ssb = kRecord;
  ssb[0] = '1';
  ssb[1] = '5';
  ssb.replace(46, 4, "1234");
  ssb.replace(32, 4, "1012");
  EXPECT_EQ(AuditLine(kAuditQso, ssb, ""),
            "     1234  12:34   80  SSB   599   DL1AB        5791012EU005");
  // A damaged record never breaks the printed line.
  EXPECT_EQ(AuditLine(kAuditQso,
                      "0\x09"
                      "DL\r\nAB",
                      ""),
            std::string(13, ' ') + ":" + std::string(9, ' ') + " CW" + std::string(9, ' ') +
                "DL  AB" + std::string(19, ' '));
}

struct Audit {
  test::TestHost host;
  AuditOutcome print(int kind = kAuditQso) {
    return PrintAuditLine(host, "lp", kind, kRecord, "Hans", {});
  }
  std::string row25() { return host.screen().text(25, 1, 70); }
};

TEST(PrinterAudit, ReadyPrintsOffLineAndMissingPrintersSaySo) {
  Audit a;
  EXPECT_EQ(a.print(), AuditOutcome::Printed);
  ASSERT_EQ(a.host.printed.size(), 1u);
  EXPECT_EQ(a.host.printed[0].substr(60), "Hans");
  EXPECT_TRUE(a.host.pauses.empty());

  // Each status is one bit away from the ready value 0x90: 0x10 lacks 0x80, 0xB0 adds 0x20, 0x80
  // lacks 0x10 and 0x98 adds 0x08.
  for (int status : {0x10, 0xB0, 0x80, 0x98}) {  // busy, out of paper, off line, fault
    a.host.printerStatus = status;
    EXPECT_EQ(a.print(), AuditOutcome::OffLine) << status;
  }
  EXPECT_EQ(a.row25(), " Printer is off-line.  This QSO was not printed " + std::string(22, ' '));
  EXPECT_EQ(a.host.pauses.back(), 2);
  // The status is still 0x98 from the loop, so NotReady shows that a missing printer takes
  // precedence over an off-line one.
  a.host.printerMissing = true;
  EXPECT_EQ(a.print(), AuditOutcome::NotReady);
  EXPECT_EQ(a.row25(), " Printer not ready - line not printed." + std::string(32, ' '));
  // Still the one line from the first call: none of the five failed attempts printed.
  EXPECT_EQ(a.host.printed.size(), 1u);
  EXPECT_FALSE(a.host.tickSuspended());
  EXPECT_FALSE(PrinterReady(a.host, "lp"));
  a.host.printerMissing = false;
  a.host.printerStatus = 0x90;
  EXPECT_TRUE(PrinterReady(a.host, "lp"));
}

// A printer that goes away during the contest (unplugged, switched off): the
// device is gone, the line is lost with the message, and nothing takes its place.
TEST(PrinterAudit, ADeviceThatWentAwayLosesTheLineWithTheMessage) {
  struct RealPrinterHost : test::TestHost {
    std::unique_ptr<Printer> openPrinter(const std::string& device) override {
      return openPrinterPort(device);
    }
  } host;
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  // Copied into a string because ttyname returns a static buffer, and the name is needed after the
  // terminal is closed.
  const std::string device = ttyname(slave);
  ASSERT_EQ(printerKind(device), PrinterKind::Device);
  EXPECT_EQ(PrintAuditLine(host, device, kAuditQso, kRecord, "Hans", {}), AuditOutcome::Printed);
  // Waits at most two seconds for data, so a lost line fails the test instead of blocking in read.
  pollfd p{master, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 2000), 1);
  char bytes[256];
  ssize_t got = read(master, bytes, sizeof bytes);
  ASSERT_GT(got, 0);
  EXPECT_NE(std::string(bytes, static_cast<size_t>(got)).find("DL1AB"), std::string::npos);
  EXPECT_TRUE(host.pauses.empty());

  close(slave);
  close(master);
  ASSERT_FALSE(std::filesystem::exists(device));
  EXPECT_EQ(PrintAuditLine(host, device, kAuditQso, kRecord, "Hans", {}), AuditOutcome::NotReady);
  EXPECT_EQ(host.screen().text(25, 1, 70),
            " Printer not ready - line not printed." + std::string(32, ' '));
  // The failed print must not have created an ordinary file under the device's name.
  EXPECT_FALSE(std::filesystem::exists(device));
}

}  // namespace
}  // namespace qz
