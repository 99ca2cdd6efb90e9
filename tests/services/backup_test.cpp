#include "services/backup.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/faulty_files.h"
#include "support/test_host.h"

namespace qz {
namespace {

namespace fs = std::filesystem;

std::string lines(int n, char c) {
  std::string out;
  for (int i = 0; i < n; ++i) out += std::string(54, c) + "\r\n";
  return out;
}

TEST(Backup, FastDumpTwiceKeepsTheFirstCopyAsOld) {
  test::TempDir dir;
  dir.write("TEST.ALL", lines(13, 'a'));
  std::string error;
  int counted = 0;
  ASSERT_TRUE(BackupContestFile(
      "TEST.ALL", "", "TEST", [&](int n) { counted = n; }, error))
      << error;
  EXPECT_EQ(counted, 13);
  EXPECT_EQ(dir.read("TEST.DMP"), lines(13, 'a'));
  EXPECT_FALSE(fs::exists("TEST.OLD"));
  dir.write("TEST.ALL", lines(14, 'b'));
  ASSERT_TRUE(BackupContestFile("TEST.ALL", ".", "TEST", nullptr, error)) << error;
  EXPECT_EQ(dir.read("TEST.DMP"), lines(14, 'b'));
  EXPECT_EQ(dir.read("TEST.OLD"), lines(13, 'a'));
  ASSERT_TRUE(BackupContestFile("TEST.ALL", ".", "TEST", nullptr, error)) << error;
  EXPECT_EQ(dir.read("TEST.OLD"), lines(14, 'b'));
  // Nothing but the three files: no temporary name is left behind.
  int files = 0;
  for (auto& e : fs::directory_iterator(dir.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 3);
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A copy that cannot be made leaves the earlier copies exactly as they were.
void expectEarlierCopiesKept(const fs::path& target) {
  EXPECT_EQ(readFile(target / "TEST.DMP"), "previous\r\n");
  EXPECT_EQ(readFile(target / "TEST.OLD"), "older\r\n");
  EXPECT_FALSE(fs::exists(target / "TEST.DMP.new"));
}

TEST(Backup, FailuresKeepTheEarlierCopies) {
  test::TempDir dir;
  dir.write("TEST.ALL", lines(20, 'a'));
  fs::create_directory("stick");
  dir.write("stick/TEST.DMP", "previous\r\n");
  dir.write("stick/TEST.OLD", "older\r\n");
  std::string error;
  // The stick's folder missing, a file where the folder should be, a folder
  // no file can be made in, the contest file gone.
  EXPECT_FALSE(BackupContestFile("TEST.ALL", "nostick", "TEST", nullptr, error));
  dir.write("plainfile", "x");
  EXPECT_FALSE(BackupContestFile("TEST.ALL", "plainfile", "TEST", nullptr, error));
  EXPECT_FALSE(
      BackupContestFile("TEST.ALL", geteuid() == 0 ? "/proc" : "/", "TEST", nullptr, error));
  EXPECT_FALSE(BackupContestFile("GONE.ALL", "stick", "TEST", nullptr, error));
  expectEarlierCopiesKept(dir.path() / "stick");

  // A stick that fills up half-way: the writes fail (as on a full or pulled stick).
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    rlimit small{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &small);
    std::string e;
    _exit(BackupContestFile("TEST.ALL", "stick", "TEST", nullptr, e) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the full stick was not noticed";
  expectEarlierCopiesKept(dir.path() / "stick");
}

// Links on the stick are never written through: neither one in the
// temporary copy's name nor one in the place of the copy itself.
TEST(Backup, LinksOnTheStickAreNeverFollowed) {
  test::TempDir dir;
  dir.write("TEST.ALL", lines(13, 'a'));
  dir.write("precious", "keep\r\n");
  fs::create_directory("stick");
  fs::create_symlink(dir.path() / "precious", "stick/TEST.DMP.new");
  fs::create_symlink(dir.path() / "precious", "stick/TEST.DMP");
  std::string error;
  ASSERT_TRUE(BackupContestFile("TEST.ALL", "stick", "TEST", nullptr, error)) << error;
  EXPECT_EQ(dir.read("precious"), "keep\r\n");
  EXPECT_FALSE(fs::is_symlink("stick/TEST.DMP"));
  EXPECT_EQ(dir.read("stick/TEST.DMP"), lines(13, 'a'));
  EXPECT_FALSE(fs::exists("stick/TEST.DMP.new"));
}

// Write faults on the stick (full half-way, an I/O error, a failing sync):
// the earlier copies stay as they were.
TEST(Backup, WriteFaultsKeepTheEarlierCopies) {
  for (int step = 0; step < 3; ++step) {
    test::TempDir dir;
    dir.write("TEST.ALL", lines(20, 'a'));
    fs::create_directory("stick");
    dir.write("stick/TEST.DMP", "previous\r\n");
    dir.write("stick/TEST.OLD", "older\r\n");
    test::FaultyFiles files;
    if (step == 0) files.writeFault = {ENOSPC, "TEST.DMP.new"};
    if (step == 0) files.writeRoom = 300;
    if (step == 1) files.writeFault = {EIO, "TEST.DMP.new"};
    if (step == 2) files.syncFault = {EIO, "TEST.DMP.new"};
    std::string error;
    EXPECT_FALSE(BackupContestFile("TEST.ALL", "stick", "TEST", nullptr, error)) << step;
    EXPECT_FALSE(error.empty()) << step;
    expectEarlierCopiesKept(dir.path() / "stick");
  }
}

// The commands around the copy: messages, the count, the contest file reopened.
struct BackupRun {
  test::TempDir dir;
  test::TestHost host;
  ContestFile file;
  BackupRun() {
    dir.write("TEST.ALL", lines(15, 'q'));
    std::string error;
    EXPECT_TRUE(file.open("TEST.ALL", error)) << error;
  }
  std::string row25() { return host.screen().text(25, 1, 60); }
};

TEST(Backup, DumpAsksForTheDiskAndReportsTheCopy) {
  BackupRun r;
  fs::create_directory("stick");
  r.host.type(" ");
  EXPECT_TRUE(RunBackup(r.host, BackupKind::Dump, r.file, "TEST", "stick", {}, true));
  EXPECT_EQ(r.row25(), " Backup done - remove disk from Drive A:" + std::string(20, ' '));
  EXPECT_EQ(r.dir.read("stick/TEST.DMP"), lines(15, 'q'));
  EXPECT_EQ(r.host.keysLeft(), 0u);
  EXPECT_FALSE(r.host.tickSuspended());
  // The contest file takes the next QSO again.
  std::string error;
  ASSERT_TRUE(r.file.isOpen());
  EXPECT_TRUE(r.file.appendLine(std::string(54, 'n'), error)) << error;
  EXPECT_EQ(r.dir.read("TEST.ALL"), lines(15, 'q') + lines(1, 'n'));
}

TEST(Backup, FastDumpAndFailureMessages) {
  BackupRun r;
  EXPECT_TRUE(RunBackup(r.host, BackupKind::FastDump, r.file, "TEST", "unused", {}, true));
  EXPECT_EQ(r.row25(), " Backup done " + std::string(47, ' '));
  EXPECT_TRUE(r.host.pauses.empty());
  EXPECT_EQ(r.dir.read("TEST.DMP"), lines(15, 'q'));

  r.host.type("x");
  EXPECT_FALSE(RunBackup(r.host, BackupKind::Dump, r.file, "TEST", "nostick", {}, true));
  EXPECT_EQ(r.row25(), " Problem writing to Drive A" + std::string(33, ' '));
  EXPECT_EQ(r.host.pauses.back(), 5);
  EXPECT_TRUE(r.file.isOpen());
  EXPECT_FALSE(r.host.tickSuspended());
}

}  // namespace
}  // namespace qz
