// The audit through a real print spooler: a scheduler of its own with a
// private configuration in a temporary folder, listening on its own socket
// only, and one pass-through queue whose device is a file. Each job's lines
// are read back from that file byte by byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/printer_port.h"
#include "services/printer_audit.h"
#include "support/test_host.h"

extern char** environ;

namespace qz {
namespace {

namespace fs = std::filesystem;

// The test host with the real printer port.
class SpoolerHost : public test::TestHost {
 public:
  std::unique_ptr<Printer> openPrinter(const std::string& device) override {
    return openPrinterPort(device);
  }
};

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool onPath(const std::string& program) {
  for (const char* dir : {"/usr/sbin", "/usr/bin", "/sbin", "/bin"})
    if (access((std::string(dir) + "/" + program).c_str(), X_OK) == 0) return true;
  return false;
}

// Runs a program to its end (no shell); its exit status, -1 when it could not start.
int run(const std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A queue that hands the job's bytes unchanged to its device.
constexpr const char* kPassThroughPpd = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "AUDIT.PPD"
*Manufacturer: "Local"
*Product: "(Audit Printer)"
*ModelName: "Audit Printer"
*ShortNickName: "Audit Printer"
*NickName: "Audit Printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*cupsFilter: "application/vnd.cups-raw 0 gziptoany"
*cupsFilter: "text/plain 0 gziptoany"
*cupsFilter: "application/octet-stream 0 gziptoany"
*OpenUI *PageSize: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: Letter
*PageSize Letter: ""
*CloseUI: *PageSize
*DefaultImageableArea: Letter
*ImageableArea Letter: "0 0 612 792"
*DefaultPaperDimension: Letter
*PaperDimension Letter: "612 792"
)PPD";

class Spooler : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!onPath("cupsd") || !onPath("lp") || !onPath("lpstat") || !onPath("lpadmin"))
      GTEST_SKIP() << "the CUPS scheduler and its clients are not installed";
    const fs::path d = dir_.path();
    // The scheduler runs its filters as its own user: the folder must be open to it.
    chmod(d.c_str(), 0755);
    for (const char* sub : {"spool", "cache", "state", "log"}) {
      fs::create_directory(d / sub);
      chmod((d / sub).c_str(), 0777);
    }
    socket_ = (d / "cups.sock").string();
    dir_.write("cupsd.conf", "Listen " + socket_ +
                                 "\nLogLevel warn\nBrowsing No\nWebInterface No\n"
                                 "DefaultAuthType None\n<Location />\n  Order allow,deny\n"
                                 "  Allow all\n</Location>\n<Policy default>\n  <Limit All>\n"
                                 "    Order deny,allow\n  </Limit>\n</Policy>\n");
    std::string files = "FileDevice Yes\nServerRoot " + d.string() + "\n";
    for (auto [key, sub] : {std::pair{"RequestRoot", "spool"},
                            {"TempDir", "spool"},
                            {"CacheDir", "cache"},
                            {"StateDir", "state"}})
      files += std::string(key) + " " + (d / sub).string() + "\n";
    for (auto [key, name] :
         {std::pair{"ErrorLog", "error_log"}, {"AccessLog", "access_log"}, {"PageLog", "page_log"}})
      files += std::string(key) + " " + (d / "log" / name).string() + "\n";
    files += "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\n";
    dir_.write("cups-files.conf", files);
    dir_.write("audit.ppd", kPassThroughPpd);
    dir_.write("printed.prn", "");
    chmod((d / "printed.prn").c_str(), 0666);

    std::vector<std::string> words = {
        "cupsd", "-f", "-c", (d / "cupsd.conf").string(), "-s", (d / "cups-files.conf").string()};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, (d / "log" / "out").c_str(), O_WRONLY | O_CREAT,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    int rc = posix_spawnp(&cupsd_, "cupsd", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
      cupsd_ = -1;
      GTEST_SKIP() << "cupsd could not be started";
    }
    bool up = false;
    for (int i = 0; i < 200 && !up; ++i) {
      up = run({"lpstat", "-h", socket_, "-r"}) == 0;
      if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!up)
      GTEST_SKIP() << "cupsd cannot run here: " << readFile(d / "log" / "out")
                   << readFile(d / "log" / "error_log");
    // A scheduler that has just come up can still turn the first request away
    // on a loaded machine: the queue is added again until it is there.
    int added = -1;
    for (int i = 0; i < 50 && added != 0; ++i) {
      if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      added = run({"lpadmin", "-h", socket_, "-p", "qzaudit", "-v",
                   "file://" + (d / "printed.prn").string(), "-P", (d / "audit.ppd").string(),
                   "-E"});
    }
    ASSERT_EQ(added, 0) << readFile(d / "log" / "error_log");
  }

  void TearDown() override {
    if (cupsd_ > 0) {
      kill(cupsd_, SIGTERM);
      waitpid(cupsd_, nullptr, 0);
    }
  }

  std::string printer() const { return "lp -h " + socket_ + " -d qzaudit"; }
  // What the device file holds once it holds what is expected, or after a
  // generous wait. Each job writes the device file anew.
  std::string printedAs(const std::string& expected) {
    std::string bytes;
    for (int i = 0; i < 400; ++i) {
      bytes = readFile(dir_.path() / "printed.prn");
      if (bytes == expected) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return bytes;
  }

  test::TempDir dir_;
  std::string socket_;
  pid_t cupsd_ = -1;
  SpoolerHost host_;
};

const std::string kRecord =
    "03DL1AB       220726123456599579001"
    "2EU005   M 0007  15";

TEST_F(Spooler, AuditLinesArePrintedByteForByte) {
  EXPECT_TRUE(PrinterReady(host_, printer()));
  std::string band = kRecord;
  band[1] = '4';
  struct Line {
    int kind;
    std::string record, extra, printed;
  };
  const Line lines[] = {
      {kAuditQso, kRecord, "Hans Meier          ",
       "      007  12:34   20   CW   599   DL1AB        579 012EU005Hans Meier\r\n"},
      {kAuditEdit, kRecord, "", "Edit  007  12:34   20   CW   599   DL1AB        579 012EU005\r\n"},
      {kAuditBand, band, "", "Band  007  12:34   40   CW         DL1AB                    \r\n"},
  };
  // One job per line, as the printer is opened and closed for each.
  for (const Line& l : lines) {
    EXPECT_EQ(PrintAuditLine(host_, printer(), l.kind, l.record, l.extra, {}),
              AuditOutcome::Printed);
    EXPECT_EQ(printedAs(l.printed), l.printed);
  }
  EXPECT_TRUE(host_.pauses.empty());
}

TEST_F(Spooler, StoppedOrRefusingQueueIsNotReady) {
  ASSERT_EQ(run({"cupsdisable", "-h", socket_, "qzaudit"}), 0);
  EXPECT_FALSE(PrinterReady(host_, printer()));
  EXPECT_EQ(PrintAuditLine(host_, printer(), kAuditQso, kRecord, "", {}), AuditOutcome::OffLine);
  EXPECT_EQ(host_.screen().text(25, 2, 47), "Printer is off-line.  This QSO was not printed ");
  ASSERT_EQ(run({"cupsenable", "-h", socket_, "qzaudit"}), 0);
  EXPECT_TRUE(PrinterReady(host_, printer()));
  ASSERT_EQ(run({"cupsreject", "-h", socket_, "qzaudit"}), 0);
  EXPECT_FALSE(PrinterReady(host_, printer()));
  // A queue that does not exist, or a scheduler that is gone.
  EXPECT_FALSE(PrinterReady(host_, "lp -h " + socket_ + " -d nosuchqueue"));
  kill(cupsd_, SIGTERM);
  waitpid(cupsd_, nullptr, 0);
  cupsd_ = -1;
  EXPECT_FALSE(PrinterReady(host_, printer()));
  // Nothing was printed meanwhile.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(readFile(dir_.path() / "printed.prn"), "");
}

}  // namespace
}  // namespace qz
