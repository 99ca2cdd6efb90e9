// The programs as an operator installs them: `cmake --install` into a staging
// folder of the test's own, the tree moved elsewhere, and the installed
// logger run from an empty folder with the source and build trees hidden (a
// mount namespace lays an empty folder over them), up to one QSO logged and
// the installed post-contest program's reports written from it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "end_to_end/logger_in_tmux.h"
#include "support/test_host.h"

namespace qz {
namespace {

namespace fs = std::filesystem;

struct CommandResult {
  int status = -1;
  std::string output;
};

// Runs a shell command line, its standard output and error together.
CommandResult run(const std::string& command) {
  CommandResult result;
  if (FILE* p = ::popen((command + " 2>&1").c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) result.output.append(buffer, n);
    const int status = ::pclose(p);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return result;
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// A script that runs its arguments with the build and source trees out of
// sight and an empty home, so only the installed tree can serve.
void writeHiddenTreeRunner(const fs::path& script, const fs::path& home) {
  const fs::path build = fs::path(QZ_QZIOTA_BINARY).parent_path();
  std::ofstream out(script);
  out << "#!/bin/sh\n"
      << "exec unshare --mount --propagation private sh -c '"
      << "mount -t tmpfs qz-hidden " << build.string() << " && "
      << "mount -t tmpfs qz-hidden " << QZ_SOURCE_DIR << " && exec env -u XDG_DATA_HOME HOME="
      << home.string() << " \"$@\"' sh \"$@\"\n";
  out.close();
  fs::permissions(script, fs::perms::owner_all);
}

TEST(InstalledPrograms, RunFromAMovedInstallWithTheBuildTreeOutOfReach) {
  if (!test::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  if (run("unshare --mount --propagation private true").status != 0)
    GTEST_SKIP() << "no mount namespace here (it needs root): the build tree cannot be hidden";
  test::TempDir dir;
  const fs::path build = fs::path(QZ_QZIOTA_BINARY).parent_path();
  const CommandResult install = run("DESTDIR=" + quoted(dir.path() / "stage") + " cmake --install " +
                          quoted(build) + " --prefix /usr");
  ASSERT_EQ(install.status, 0) << install.output;
  fs::rename(dir.path() / "stage/usr", dir.path() / "moved");
  const fs::path bin = dir.path() / "moved/bin";
  for (const char* file : {"share/qziota/IOTA.REF", "share/qziota/DXCC.CTY", "share/qziota/demo/DEMO.ALL",
                           "share/man/man1/qziota.1.gz", "share/man/man1/qzicheck.1.gz",
                           "bin/qziota-update-data"})
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "moved" / file)) << file;

  fs::create_directories(dir.path() / "home");
  fs::create_directories(dir.path() / "run");
  const fs::path hidden = dir.path() / "hidden-tree";
  writeHiddenTreeRunner(hidden, dir.path() / "home");
  const CommandResult version = run(quoted(hidden) + " " + quoted(bin / "qziota") + " --version");
  EXPECT_EQ(version.output, "qziota " QZ_VERSION "\n");
  // Nothing of the build is in reach inside: its data folder is empty there.
  EXPECT_EQ(run(quoted(hidden) + " ls " + quoted(fs::path(QZ_SOURCE_DIR) / "data")).status, 2);

  const fs::path installedLogger = dir.path() / "installed-qziota";
  {
    std::ofstream out(installedLogger);
    out << "#!/bin/sh\nexec " << quoted(hidden) << " " << quoted(bin / "qziota") << " \"$@\"\n";
  }
  fs::permissions(installedLogger, fs::perms::owner_all);
  {
    test::LoggerInTmux logger(dir.path() / "run", "isl", "", installedLogger.string());
    ASSERT_TRUE(logger.started());
    std::string failedAt;
    ASSERT_TRUE(logger.createContest("g4xyz", "Installed Test", true, failedAt)) << failedAt;
    logger.tmux().sendText(test::QsoKeys{"ea8zz", "7", "4"}.keys());
    ASSERT_TRUE(logger.tmux().waitFor("AF004 Mult")) << logger.tmux().pane();
    logger.tmux().sendText("end\r");
    ASSERT_TRUE(logger.tmux().waitFor("END OF THE RUN")) << logger.tmux().pane();
    logger.tmux().sendText(" ");
  }
  const std::string file = dir.read("run/ISL.ALL");
  ASSERT_EQ(file.size(), 13u * 56);
  EXPECT_EQ(file.substr(12 * 56 + 2, 12), "EA8ZZ       ");

  const CommandResult check = run("cd " + quoted(dir.path() / "run") + " && " + quoted(hidden) + " " +
                        quoted(bin / "qzicheck") + " ISL --write all");
  EXPECT_EQ(check.status, 0) << check.output;
  for (const char* report : {"ISL.LOG", "ISL.CBR", "ISL.DUP", "ISL.MUL", "ISL.PRT", "ISL.SUM", "ISL.ADI"})
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "run" / report)) << report << "\n" << check.output;
  // The island's name in the Cabrillo file comes from the installed IOTA.REF.
  EXPECT_NE(dir.read("run/ISL.CBR").find("LOCATION: Great Britain"), std::string::npos)
      << dir.read("run/ISL.CBR");
}

}  // namespace
}  // namespace qz
