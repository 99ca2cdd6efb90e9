#include "platform/printer_port.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/command_shell.h"
#include "platform/machine_info.h"
#include "support/test_host.h"

namespace qz {
namespace {

TEST(PrinterPort, FileOrDeviceIsAppendedWithCrLf) {
  test::TempDir dir;
  dir.write("audit.prn", "earlier\r\n");
  {
    auto printer = openPrinterPort((dir.path() / "audit.prn").string());
    ASSERT_TRUE(printer);
    EXPECT_EQ(printer->status(), kPrinterReady);
    EXPECT_TRUE(printer->writeLine("   1  12:00"));
    EXPECT_TRUE(printer->writeLine(""));
  }
  EXPECT_EQ(dir.read("audit.prn"), "earlier\r\n   1  12:00\r\n\r\n");
  EXPECT_FALSE(openPrinterPort("/dev/lpNOSUCH"));  // never created under /dev
  EXPECT_FALSE(std::filesystem::exists("/dev/lpNOSUCH"));
  EXPECT_FALSE(openPrinterPort(""));
}

TEST(PrinterPort, PortStatusBecomesTheStatusByte) {
  struct Case {
    int port, status;
  };
  const Case cases[] = {
      {0xDF, kPrinterReady},  // not busy, no ack, selected, no fault
      {0x5F, 0x10},           // busy
      {0xFF, 0xB0},           // out of paper
      {0xD7, 0x98},           // fault
      {0xCF, 0x80},           // switched off line
  };
  for (auto c : cases) EXPECT_EQ(biosPrinterStatus(c.port), c.status) << std::hex << c.port;
}

// Puts a stand-in spooler first on the PATH for the test's lifetime.
class FakeSpooler {
 public:
  FakeSpooler(const test::TempDir& dir, const std::string& name, const std::string& script) {
    auto path = dir.path() / name;
    std::string body = "#!/bin/sh\n" + script + "\n";
    dir.write(name, body);
    chmod(path.c_str(), 0755);
    const char* old = std::getenv("PATH");
    oldPath_ = old ? old : "";
    setenv("PATH", (dir.path().string() + ":" + oldPath_).c_str(), 1);
  }
  ~FakeSpooler() { setenv("PATH", oldPath_.c_str(), 1); }

 private:
  std::string oldPath_;
};

TEST(PrinterPort, SpoolerGetsTheLinesAsOneJob) {
  test::TempDir dir;
  FakeSpooler lp(dir, "lp", "echo noise; echo more noise >&2; cat > \"$0.job\"");
  {
    auto printer = openPrinterPort("lp");
    ASSERT_TRUE(printer);
    EXPECT_EQ(printer->status(), kPrinterReady);
    EXPECT_TRUE(printer->writeLine("QSO 1"));
    EXPECT_TRUE(printer->writeLine("QSO 2"));
  }  // closing hands the job over
  EXPECT_EQ(dir.read("lp.job"), "QSO 1\r\nQSO 2\r\n");
}

TEST(PrinterPort, SpoolerThatDiesMakesWritesFailNotCrash) {
  test::TempDir dir;
  FakeSpooler lpr(dir, "lpr", "exit 1");
  auto printer = openPrinterPort("lpr");
  ASSERT_TRUE(printer);
  bool ok = true;
  // The spooler is gone after a moment: writing into it fails (no SIGPIPE).
  for (int i = 0; i < 200 && ok; ++i) {
    ok = printer->writeLine(std::string(1000, 'x'));
    usleep(1000);
  }
  EXPECT_FALSE(ok);
}

TEST(CommandShell, RunsTheProgramAndTellsWhetherItStarted) {
  test::TempDir dir;
  dir.write("shell.sh", "#!/bin/sh\ntouch ran\n");
  auto script = (dir.path() / "shell.sh").string();
  chmod(script.c_str(), 0755);
  EXPECT_TRUE(runProgram(script));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "ran"));
  EXPECT_FALSE(runProgram((dir.path() / "missing").string()));

  const char* old = std::getenv("SHELL");
  std::string saved = old ? old : "";
  setenv("SHELL", script.c_str(), 1);
  EXPECT_EQ(commandInterpreterPath(), script);
  setenv("SHELL", "relative/sh", 1);  // not a full path: not trusted
  EXPECT_EQ(commandInterpreterPath(), "/bin/sh");
  unsetenv("SHELL");
  EXPECT_EQ(commandInterpreterPath(), "/bin/sh");
  if (old) setenv("SHELL", saved.c_str(), 1);
}

TEST(MachineInfo, MemoryAndCapsLock) {
  long long bytes = availableMemory();
  EXPECT_GT(bytes, 1LL << 20);
  EXPECT_EQ(consoleCapsLock(-1), false);  // no console: off
}

}  // namespace
}  // namespace qz
