// Reports are put on disk whole or not at all: a full disk, a failing sync or
// a link in a report's place never costs the previous copy or another file.
#include <gtest/gtest.h>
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

}  // namespace
}  // namespace qz::check::test
