#include "platform/printer_port.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/command_shell.h"
#include "platform/machine_info.h"
#include "support/test_host.h"

namespace qz {
namespace {

TEST(PrinterPort, AuditFileIsAppendedWithCrLf) {
  test::TempDir dir;
  dir.write("AUDIT.TXT", "earlier\r\n");
  for (const char* name : {"file:AUDIT.TXT", "file:NEW.TXT"}) {
    auto printer = openPrinterPort(name);
    ASSERT_TRUE(printer) << name;
    EXPECT_EQ(printer->status(), kPrinterReady);
    EXPECT_TRUE(printer->writeLine("   1  12:00"));
    EXPECT_TRUE(printer->writeLine(""));
  }
  EXPECT_EQ(dir.read("AUDIT.TXT"), "earlier\r\n   1  12:00\r\n\r\n");
  EXPECT_EQ(dir.read("NEW.TXT"), "   1  12:00\r\n\r\n");
  auto device = openPrinterPort("/dev/null");
  ASSERT_TRUE(device);
  EXPECT_TRUE(device->writeLine("   2  12:01"));
}

// What start-up took can have changed by the time a line is printed: a file
// put where a device was, a link put where the audit file was. The open
// itself refuses them, so no line ever lands in another file.
TEST(PrinterPort, OnlyADeviceOrAPlainAuditFileIsOpened) {
  test::TempDir dir;
  const std::string log = "header\r\n";
  dir.write("PR.ALL", log);
  std::filesystem::create_symlink(dir.path() / "PR.ALL", dir.path() / "AUDIT.TXT");
  std::filesystem::create_hard_link(dir.path() / "PR.ALL", dir.path() / "SECOND.TXT");
  std::filesystem::create_symlink("/dev/null", dir.path() / "lp0");
  for (const std::string& setting :
       {std::string("PR.ALL"), (dir.path() / "PR.ALL").string(), std::string("file:AUDIT.TXT"),
        std::string("file:SECOND.TXT"), (dir.path() / "lp0").string(), std::string("file:."),
        std::string("/dev/lpNOSUCH"), (dir.path() / "usb-printer").string(), std::string("file:"),
        std::string("")}) {
    EXPECT_FALSE(openPrinterPort(setting)) << setting;
    EXPECT_NE(printerKind(setting), PrinterKind::Device) << setting;
  }
  EXPECT_EQ(dir.read("PR.ALL"), log);
  EXPECT_FALSE(std::filesystem::exists("/dev/lpNOSUCH"));  // a missing device is never created
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "usb-printer"));
  EXPECT_EQ(printerKind("/dev/null"), PrinterKind::Device);
  EXPECT_EQ(printerKind("lpr -P desk"), PrinterKind::Spooler);
  EXPECT_EQ(printerKind("file:NEW.TXT"), PrinterKind::AuditFile);
  EXPECT_EQ(printerKind("file:AUDIT.TXT"), PrinterKind::Refused);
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

// A stand-in for the spooler's status program, answering from the files it finds beside it.
void fakeLpstat(const test::TempDir& dir) {
  auto path = dir.path() / "lpstat";
  dir.write("lpstat",
            "#!/bin/sh\necho \"$@\" >> \"$0.args\"\n"
            "case \"$*\" in *-d*) cat \"$0.default\" 2>/dev/null; exit 0;; esac\n"
            "cat \"$0.report\" 2>/dev/null || exit 1\n");
  chmod(path.c_str(), 0755);
}

TEST(PrinterPort, SpoolerGetsTheLinesAsOneJob) {
  test::TempDir dir;
  FakeSpooler lp(dir, "lp", "echo noise; echo more noise >&2; cat > \"$0.job\"");
  fakeLpstat(dir);
  dir.write("lpstat.default", "system default destination: audit\n");
  dir.write("lpstat.report",
            "printer audit is idle.  enabled since Mon\naudit accepting requests since Mon\n");
  {
    auto printer = openPrinterPort("lp");
    ASSERT_TRUE(printer);
    EXPECT_EQ(printer->status(), kPrinterReady);
    EXPECT_TRUE(printer->writeLine("QSO 1"));
    EXPECT_TRUE(printer->writeLine("QSO 2"));
  }  // closing hands the job over
  EXPECT_EQ(dir.read("lp.job"), "QSO 1\r\nQSO 2\r\n");
}

TEST(PrinterPort, SpoolerCommandsAreTakenApartIntoWords) {
  struct Case {
    std::string device;
    std::vector<std::string> words;
    std::string queue, server;
  };
  const Case cases[] = {
      {"lp", {"lp"}, "", ""},
      {"lp -d audit", {"lp", "-d", "audit"}, "audit", ""},
      {"lp  -daudit -h 127.0.0.1:631", {"lp", "-daudit", "-h", "127.0.0.1:631"}, "audit",
       "127.0.0.1:631"},
      {"lpr -P desk -H /run/cups.sock", {"lpr", "-P", "desk", "-H", "/run/cups.sock"}, "desk",
       "/run/cups.sock"},
      {"lpr -Pdesk", {"lpr", "-Pdesk"}, "desk", ""},
      {"lp -P desk", {"lp", "-P", "desk"}, "", ""},  // -P is lp's page list, not a queue
  };
  for (const Case& c : cases) {
    auto command = spoolerCommand(c.device);
    ASSERT_TRUE(command) << c.device;
    EXPECT_EQ(command->words, c.words) << c.device;
    EXPECT_EQ(command->queue, c.queue) << c.device;
    EXPECT_EQ(command->server, c.server) << c.device;
  }
  EXPECT_FALSE(spoolerCommand("/dev/usb/lp0"));
  EXPECT_FALSE(spoolerCommand("lpq"));
  EXPECT_FALSE(spoolerCommand(""));
}

TEST(PrinterPort, QueueIsReadyOnlyWhenEnabledAndAccepting) {
  struct Case {
    std::string report;
    int status;
  };
  const Case cases[] = {
      {"printer audit is idle.  enabled since X\naudit accepting requests since X\n", kPrinterReady},
      {"printer audit now printing audit-7.  enabled since X\naudit accepting requests since X\n",
       kPrinterReady},
      {"printer audit disabled since X -\n\tPaused\naudit accepting requests since X\n",
       kPrinterOffline},
      {"printer audit is idle.  enabled since X\naudit not accepting requests since X -\n",
       kPrinterOffline},
      // Another queue whose name starts the same says nothing about this one.
      {"printer audit2 is idle.  enabled since X\naudit2 accepting requests since X\n",
       kPrinterOffline},
      {"", kPrinterOffline},
  };
  for (const Case& c : cases) EXPECT_EQ(queueStatusOf("audit", c.report), c.status) << c.report;
}

TEST(PrinterPort, SpoolerStatusAsksForTheNamedQueueOnTheNamedServer) {
  test::TempDir dir;
  FakeSpooler lpr(dir, "lpr", "cat > /dev/null");
  fakeLpstat(dir);
  dir.write("lpstat.report",
            "printer desk disabled since X -\n\tPaused\ndesk accepting requests since X\n");
  auto printer = openPrinterPort("lpr -P desk -H 127.0.0.1:6310");
  ASSERT_TRUE(printer);
  EXPECT_EQ(printer->status(), kPrinterOffline);
  EXPECT_EQ(dir.read("lpstat.args"), "-h 127.0.0.1:6310 -p desk -a desk\n");
  // No report at all (the status program fails): not ready either.
  std::filesystem::remove(dir.path() / "lpstat.report");
  EXPECT_EQ(printer->status(), kPrinterNoAnswer);
  // No default queue to ask about.
  auto plain = openPrinterPort("lpr");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->status(), kPrinterNoAnswer);
}

TEST(PrinterPort, SpoolerWithoutAStatusProgramCountsAsReady) {
  test::TempDir dir;
  dir.write("lp", "#!/bin/sh\nwhile read line; do :; done\n");
  chmod((dir.path() / "lp").c_str(), 0755);
  const char* old = std::getenv("PATH");
  const std::string saved = old ? old : "";
  setenv("PATH", dir.path().c_str(), 1);  // the stand-in lp alone, no lpstat
  auto printer = openPrinterPort("lp -d desk");
  ASSERT_TRUE(printer);
  EXPECT_EQ(printer->status(), kPrinterReady);
  EXPECT_TRUE(printer->writeLine("QSO 1"));
  setenv("PATH", saved.c_str(), 1);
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

// A spooler that takes its input but never reads it: the printer writes give
// up (false) while the spooler still hangs, instead of waiting on it for ever.
TEST(PrinterPort, SpoolerThatStopsReadingCannotHangTheWriter) {
  test::TempDir dir;
  FakeSpooler lp(dir, "lp", "echo $$ > \"$0.pid\"\nsleep 15 0<&-\ntouch \"$0.done\"");
  auto printer = openPrinterPort("lp");
  ASSERT_TRUE(printer);

  pid_t spooler = 0;
  for (int i = 0; i < 500 && spooler <= 0; ++i) {
    std::ifstream in(dir.path() / "lp.pid");
    if (!(in >> spooler)) usleep(10000);
  }
  ASSERT_GT(spooler, 0);
  bool ok = true;
  for (int i = 0; i < 100000 && ok; ++i) ok = printer->writeLine(std::string(1000, 'x'));
  EXPECT_FALSE(ok);
  // It gave up on its own while the spooler still hung.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "lp.done"));
  kill(spooler, SIGKILL);
  printer.reset();
}

// Opening a named pipe nobody reads would wait for a reader for ever.
TEST(PrinterPort, PipeWithoutReaderDoesNotHangTheOpen) {
  test::TempDir dir;
  auto fifo = dir.path() / "printer.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    alarm(5);  // a hung open dies of SIGALRM
    auto printer = openPrinterPort(fifo.string());
    _exit(printer ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status)) << "the open hung";
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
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
