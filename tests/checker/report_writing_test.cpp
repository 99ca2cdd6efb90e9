// Reports are put on disk whole or not at all: a full disk, a failing sync or
// a link in a report's place never costs the previous copy or another file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <sstream>

#include "checker/batch_mode.h"
#include "checker/report_jobs.h"
#include "checker/report_writer.h"
#include "checker_fixture.h"
#include "support/faulty_files.h"

namespace qz::check::test {
namespace {

using qz::test::FaultyFiles;
using qz::test::TempDir;

const std::string kOld = "the previous entry file\r\n";

TEST(ReportWriting, AFailedWriteKeepsThePreviousCopyWhole) {
  struct Case {
    const char* what;
    int writeError, syncError, renameError;
    size_t room;
  } cases[] = {
      {"disk full half-way", ENOSPC, 0, 0, 100}, {"disk full at once", ENOSPC, 0, 0, 0},
      {"I/O error on write", EIO, 0, 0, 0},      {"I/O error on sync", 0, EIO, 0, 0},
      {"rename refused", 0, 0, EIO, 0},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("X.LOG", kOld);
    const ReportFile report{"X.LOG", std::string(5000, 'Q')};
    std::string error;
    {
      FaultyFiles files;
      files.writeFault = {c.writeError, "X.LOG"};
      files.syncFault = {c.syncError, "X.LOG"};
      files.renameFault = {c.renameError, "X.LOG"};
      files.writeRoom = c.room;
      EXPECT_FALSE(writeReport(report, error)) << c.what;
      EXPECT_GT(files.failures, 0) << c.what;
    }
    EXPECT_EQ(error.rfind("Cannot write X.LOG: ", 0), 0u) << c.what << ": " << error;
    EXPECT_EQ(dir.read("X.LOG"), kOld) << c.what;
    EXPECT_FALSE(std::filesystem::exists("X.LOG.new")) << c.what;
    // Room made: the same report goes down whole.
    ASSERT_TRUE(writeReport(report, error)) << c.what << ": " << error;
    EXPECT_EQ(dir.read("X.LOG"), report.bytes) << c.what;
  }
}

TEST(ReportWriting, ALinkIsNeverFollowed) {
  TempDir dir;
  dir.write("GB0ISL.ALL", fixtureBytes("GB0ISL.ALL"));
  dir.write("precious.txt", "not a report");
  ASSERT_EQ(symlink("precious.txt", "GB0ISL.LOG"), 0);
  // A leftover temporary file that is a link is removed, not written through.
  ASSERT_EQ(symlink("precious.txt", "GB0ISL.SUM.new"), 0);
  std::ostringstream out, err;
  EXPECT_EQ(runBatch({"GB0ISL", "--write", "log,sum"}, out, err), 3);
  EXPECT_NE(err.str().find("Cannot write GB0ISL.LOG: it is a symbolic link"), std::string::npos)
      << err.str();
  EXPECT_EQ(out.str(), "wrote GB0ISL.SUM\n");
  EXPECT_EQ(dir.read("precious.txt"), "not a report");
  EXPECT_TRUE(std::filesystem::is_symlink("GB0ISL.LOG"));
  EXPECT_FALSE(std::filesystem::is_symlink("GB0ISL.SUM"));
  EXPECT_FALSE(std::filesystem::exists("GB0ISL.SUM.new"));
}

TEST(ReportWriting, BatchModeReportsAFullDiskAndWritesTheRest) {
  TempDir dir;
  dir.write("GB0ISL.ALL", fixtureBytes("GB0ISL.ALL"));
  dir.write("GB0ISL.DUP", "old dupe sheet");
  std::ostringstream out, err;
  {
    FaultyFiles files;
    files.writeFault = {ENOSPC, "GB0ISL.DUP"};
    EXPECT_EQ(runBatch({"GB0ISL", "--write", "log,dup"}, out, err), 3);
  }
  EXPECT_EQ(out.str(), "wrote GB0ISL.LOG\n");
  EXPECT_NE(err.str().find("Cannot write GB0ISL.DUP: No space left on device"), std::string::npos);
  EXPECT_EQ(dir.read("GB0ISL.DUP"), "old dupe sheet");
}

TEST(ReportWriting, TheWriterTellsEachReportsOutcomeInTheOrderHandedOver) {
  TempDir dir;
  dir.write("B.SUM", "old summary");
  std::vector<ReportOutcome> outcomes;
  {
    FaultyFiles files;
    files.syncFault = {EIO, "B.SUM"};
    ReportWriter writer;
    writer.write({"A.LOG", "entry"});
    writer.write({"B.SUM", "summary"});
    writer.write({"C.ADI", "adif"});
    outcomes = writer.finish();
  }
  ASSERT_EQ(outcomes.size(), 3u);
  EXPECT_EQ(outcomes[0].name, "A.LOG");
  EXPECT_EQ(outcomes[0].error, "");
  EXPECT_EQ(outcomes[1].error, "Cannot write B.SUM: Input/output error");
  EXPECT_EQ(outcomes[2].name, "C.ADI");
  EXPECT_EQ(outcomes[2].error, "");
  EXPECT_EQ(dir.read("A.LOG"), "entry");
  EXPECT_EQ(dir.read("B.SUM"), "old summary");
  EXPECT_EQ(dir.read("C.ADI"), "adif");
}

// Where no thread can be started (a process limit reached), the writer puts
// each report down as it is handed over instead of ending the program.
TEST(ReportWriting, TheWriterWritesEveryReportWhenNoThreadCanBeStarted) {
  TempDir dir;
  std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The superuser is never held to the limit: the child becomes nobody.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(20);
    const rlimit one{1, 1};
    if (::setrlimit(RLIMIT_NPROC, &one) != 0) ::_exit(21);
    int failures = 0;
    try {
      ReportWriter writer;
      writer.write({"A.LOG", "entry"});
      writer.write({"B.SUM", "summary"});
      const std::vector<ReportOutcome> outcomes = writer.finish();
      failures = outcomes.size() == 2 ? 0 : 10;
      for (const ReportOutcome& outcome : outcomes) failures += outcome.error.empty() ? 0 : 1;
    } catch (...) {
      failures = 30;  // what would have ended the program
    }
    ::_exit(failures);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "30: the writer threw";
  EXPECT_EQ(dir.read("A.LOG"), "entry");
  EXPECT_EQ(dir.read("B.SUM"), "summary");
}

}  // namespace
}  // namespace qz::check::test
