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

#include "support/test_host.h"

namespace qz {
namespace {

// A spooler that takes its input but never reads it: the printer writes give
// up (false) while the spooler still hangs, instead of waiting on it for ever.
TEST(PrinterPort, SpoolerThatStopsReadingCannotHangTheWriter) {
  test::TempDir dir;
  dir.write("lp", "#!/bin/sh\necho $$ > \"$0.pid\"\nsleep 15 0<&-\ntouch \"$0.done\"\n");
  chmod((dir.path() / "lp").c_str(), 0755);
  const char* old = std::getenv("PATH");
  std::string oldPath = old ? old : "";
  setenv("PATH", (dir.path().string() + ":" + oldPath).c_str(), 1);
  auto printer = openPrinterPort("lp");
  setenv("PATH", oldPath.c_str(), 1);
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

}  // namespace
}  // namespace qz
