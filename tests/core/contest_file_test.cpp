/*
 * Checks the contest file on disk: records of 54 characters and CR LF, so 56 bytes each, with the
 * header as record 1, station lines in 2 to 12 and QSOs from 13 on. Because a record's place
 * follows from its number, the tests reckon in multiples of 56 and insist that in-place writes go
 * only over lines of the right length. Failures are provoked through a file-size limit in a child
 * process, /dev/full or a replaced file layer, and the bytes left on disk are then compared with
 * those from before. The remaining tests cover header fields, line reading and finding names
 * whatever their case.
 */
#include "core/contest_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "core/contest_text.h"
#include "support/faulty_files.h"
#include "support/test_host.h"

namespace qz {
namespace {

using test::TempDir;

// Starts from 54 blanks and fills in fixed fields, so the same call and number give the same
// bytes. Tests rely on that when they build the expected record afresh, for example number 7 as
// "0007".
std::string qsoRecord(const std::string& call, int number) {
  std::string r(kRecordLength, ' ');
  setField(r, rec::Mode, "0");
  setField(r, rec::Band, "3");
  setField(r, rec::Call, call);
  char n[16];
  std::snprintf(n, sizeof n, "%04d", number);
  setField(r, rec::QsoNumber, n);
  setField(r, rec::Points, "05");
  return r;
}

// A whole contest file: header, station lines and QSOs, each 54 characters and CR LF.
std::string wholeFile(int qsos) {
  // The size is (12 + qsos) * 56 bytes, 784 for two QSOs. The header is the default one and counts
  // 0 QSOs however many follow, which shows whether a reader goes by the lines or by the count.
  std::string bytes = formatHeader({}) + "\r\n";
  bytes += "G3ABC" + std::string(49, ' ') + "\r\n";
  for (int i = 3; i <= 12; ++i) bytes += std::string(kRecordLength, ' ') + "\r\n";
  for (int q = 1; q <= qsos; ++q) bytes += qsoRecord("DL" + std::to_string(q) + "AA", q) + "\r\n";
  return bytes;
}

// Shortens lines as an editor that strips blanks would: the "G3ABC" line falls from 54 characters
// to 5. The text must end in CR LF, since the step to the next line counts on finding one.
std::string withoutTrailingBlanks(const std::string& bytes) {
  std::string out;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find("\r\n", start);
    std::string line = bytes.substr(start, end - start);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\r\n";
    start = end + 2;
  }
  return out;
}

// Drops every CR, leaving lines of 54 characters and a single LF, 55 bytes apart instead of 56.
std::string lfOnly(std::string bytes) {
  std::string out;
  for (char c : bytes)
    if (c != '\r') out += c;
  return out;
}

TEST(ContestFile, NewFileIsTwelveRecordsWithZeroHeader) {
  TempDir dir;
  std::string error;
  ASSERT_TRUE(ContestFile::create("FRED.ALL", "V1.00", error)) << error;
  std::string bytes = dir.read("FRED.ALL");
  // 12 * 56 = 672 bytes: the station lines exist as blank records from the start, so they can
  // later be filled in without moving anything.
  ASSERT_EQ(bytes.size(), 12u * kRecordBytes);
  EXPECT_EQ(bytes.substr(0, 56), "  16         0         0         0     0         V1.00\r\n");
  for (int line = 2; line <= 12; ++line)
    EXPECT_EQ(bytes.substr((line - 1) * 56, 56), std::string(54, ' ') + "\r\n") << line;
}

TEST(ContestFile, CreateNeverOverwritesAnExistingFile) {
  TempDir dir;
  dir.write("FRED.ALL", "precious");
  std::string error;
  EXPECT_FALSE(ContestFile::create("FRED.ALL", "V1.00", error));
  // The refusal must come with a reason; its wording is left open here.
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(dir.read("FRED.ALL"), "precious");
}

TEST(ContestFile, CreateInAMissingDirectoryFailsWithAReason) {
  TempDir dir;
  std::string error;
  EXPECT_FALSE(ContestFile::create("nowhere/FRED.ALL", "V1.00", error));
  // This is the system's own text for ENOENT, passed on unchanged.
  EXPECT_EQ(error, "No such file or directory");
}

TEST(ContestFile, RecognisesOnlyTypeSixteen) {
  struct Case {
    std::string line;
    bool ours;
  };
  // Only the first four characters decide. "  1616" is accepted because they read "  16", and "
  // 16" is refused because they are blank.
  for (const Case& c : std::vector<Case>{{"  16         0", true},
                                         {"16", true},
                                         {"   7         0", false},
                                         {"    16", false},  // 16 lies past the four characters
                                         {"", false},
                                         {"    ", false},
                                         {"ADIF export", false},
                                         {"  1616", true}}) {
    EXPECT_EQ(isContestFile(c.line), c.ours) << '"' << c.line << '"';
  }
}

TEST(ContestFile, HeaderRoundTripsAndKeepsTheCreatorMark) {
  ContestHeader h;
  h.timeStamp = 17'755'200;
  h.accA = 3600;
  h.accB = 86'399;
  h.qsoCount = 1234;
  h.creator = "V2.7b";
  std::string line = formatHeader(h);
  ASSERT_EQ(line.size(), 54u);
  // The widths are 4 for the type, 10 for each of three numbers, 6 for the count and 14 for the
  // creator mark, set to the right: 4 + 30 + 6 + 14 = 54.
  EXPECT_EQ(line, "  16  17755200      3600     86399  1234         V2.7b");
  ContestHeader back = parseHeader(line);
  EXPECT_EQ(back.type, 16);
  EXPECT_EQ(back.timeStamp, h.timeStamp);
  EXPECT_EQ(back.accA, h.accA);
  EXPECT_EQ(back.accB, h.accB);
  EXPECT_EQ(back.qsoCount, h.qsoCount);
  EXPECT_EQ(back.creator, "V2.7b");
}

TEST(ContestFile, HeaderFieldsStayInTheirWidths) {
  ContestHeader h;
  h.accA = -5000;            // a run across the new year goes backwards
  h.accB = 123'456'789'012;  // beyond ten digits
  h.qsoCount = 12'000'000;
  std::string line = formatHeader(h);
  ASSERT_EQ(line.size(), 54u);
  // Numbers too wide for their field are held at the largest that fits, ten nines for accB and six
  // for the count. Cutting digits or letting the field grow would shift or falsify what follows.
  // The minus sign of -5000 fits and is kept.
  ContestHeader back = parseHeader(line);
  EXPECT_EQ(back.accA, -5000);
  EXPECT_EQ(back.accB, 9'999'999'999);
  EXPECT_EQ(back.qsoCount, 999'999);
}

TEST(ContestFile, ForeignOrShortHeaderParsesWithoutHarm) {
  ContestHeader h = parseHeader("xx");
  EXPECT_EQ(h.type, 0);
  EXPECT_EQ(h.creator, "xx");
  // After the type come seven blanks and three nines within the ten characters of the next field,
  // hence 999; the other nines belong to later fields.
  h = parseHeader("  16       99999999999999999999999999");
  EXPECT_EQ(h.type, 16);
  EXPECT_EQ(h.timeStamp, 999);  // the ten characters of its own field only
}

TEST(ContestFile, ReadLinesHandlesLineEnds) {
  TempDir dir;
  // CR LF and a bare LF both end a line, an empty line counts, and a last line without an end is
  // still returned.
  dir.write("A.TXT", "one\r\ntwo\nthree\r\n\r\nlast");
  EXPECT_EQ(readLines("A.TXT"), (std::vector<std::string>{"one", "two", "three", "", "last"}));
  // 0x1A is the old DOS end-of-file mark; it must not turn up as a line of its own.
  dir.write("B.TXT", "one\r\n\x1a");
  EXPECT_EQ(readLines("B.TXT"), (std::vector<std::string>{"one"}));
  dir.write("C.TXT", "");
  EXPECT_EQ(readLines("C.TXT"), std::vector<std::string>{});
  // A missing file gives no value, an empty one gives an empty list, so a caller can tell them
  // apart.
  EXPECT_FALSE(readLines("MISSING.TXT").has_value());
}

TEST(ContestFile, StationLinesRoundTripThroughTheFile) {
  TempDir dir;
  std::string error;
  ASSERT_TRUE(ContestFile::create("FRED.ALL", "V1.00", error));
  StationLines s;
  s.call = "G3ABC";
  s.name = "Fred Bloggs";
  // The blank second line must stay in its place; closing the gap would move Town up a line.
  s.address = {"1 High St", "", "Town", "County", "AB1 2CD"};
  s.modeCategory = "MIX";
  s.ownIota = "EU005";
  s.reserved = "kept as it was";
  s.singleMulti = "M";
  ContestFile file;
  ASSERT_TRUE(file.open("FRED.ALL", error));
  ASSERT_TRUE(file.writeStationLines(s, error)) << error;
  file.close();

  std::string bytes = dir.read("FRED.ALL");
  ASSERT_EQ(bytes.size(), 12u * 56);
  // The call is record 2 and so begins at byte 56, directly behind the header.
  EXPECT_EQ(bytes.substr(56, 56), "G3ABC" + std::string(49, ' ') + "\r\n");
  auto lines = readLines("FRED.ALL");
  ASSERT_TRUE(lines);
  StationLines back = stationLinesOf(*lines);
  EXPECT_EQ(back.call, s.call);
  EXPECT_EQ(back.name, s.name);
  EXPECT_EQ(back.address, s.address);
  EXPECT_EQ(back.modeCategory, s.modeCategory);
  EXPECT_EQ(back.ownIota, s.ownIota);
  EXPECT_EQ(back.reserved, s.reserved);
  EXPECT_EQ(back.singleMulti, s.singleMulti);
}

TEST(ContestFile, StationLinesOfAShortFileReadBlank) {
  // Only two lines are handed over. Fields whose line is absent come back empty, and the blanks
  // behind the call are taken off.
  StationLines s = stationLinesOf({"  16", "G3ABC   "});
  EXPECT_EQ(s.call, "G3ABC");
  EXPECT_EQ(s.name, "");
  EXPECT_EQ(s.singleMulti, "");
}

TEST(ContestFile, AppendAndRewriteKeepTheRecordLayout) {
  TempDir dir;
  std::string error;
  ASSERT_TRUE(ContestFile::create("FRED.ALL", "V1.00", error));
  ContestFile file;
  ASSERT_TRUE(file.open("FRED.ALL", error));
  ASSERT_TRUE(file.appendLine(qsoRecord("G3ABC", 1), error));
  ASSERT_TRUE(file.appendLine(qsoRecord("DL1XYZ", 2), error));
  ContestHeader h;
  h.qsoCount = 2;
  // The header lies at the start of the file, and this rewrite must leave later appends going to
  // the end.
  ASSERT_TRUE(file.writeHeader(h, error));
  // A rewrite in the middle, then an append still goes to the end.
  ASSERT_TRUE(file.writeRecord(13, qsoRecord("G3ABD", 1), error));
  ASSERT_TRUE(file.appendLine(qsoRecord("K1AA", 3), error));
  // Texts of the wrong length are cut or padded to a whole record.
  ASSERT_TRUE(file.appendLine("short", error));
  ASSERT_TRUE(file.appendLine(std::string(80, 'X'), error));
  file.close();

  std::string bytes = dir.read("FRED.ALL");
  // Twelve records from create, two QSOs, K1AA, the padded "short" and the cut X line: 17. The
  // rewrite of record 13 adds none.
  ASSERT_EQ(bytes.size(), 17u * 56);
  auto lines = readLines("FRED.ALL");
  ASSERT_EQ(lines->size(), 17u);
  for (const auto& l : *lines) EXPECT_EQ(l.size(), 54u);
  EXPECT_EQ(parseHeader((*lines)[0]).qsoCount, 2);
  EXPECT_EQ((*lines)[12], qsoRecord("G3ABD", 1));
  EXPECT_EQ((*lines)[13], qsoRecord("DL1XYZ", 2));
  EXPECT_EQ((*lines)[14], qsoRecord("K1AA", 3));
  EXPECT_EQ((*lines)[15], "short" + std::string(49, ' '));
  EXPECT_EQ((*lines)[16], std::string(54, 'X'));
}

TEST(ContestFile, RecordsPastTheEndOrBeforeTheStartAreRefused) {
  TempDir dir;
  std::string error;
  ASSERT_TRUE(ContestFile::create("FRED.ALL", "V1.00", error));
  ContestFile file;
  ASSERT_TRUE(file.open("FRED.ALL", error));
  // The new file has 12 records. Writing number 14 would leave a hole where 13 belongs, so it is
  // refused; records count from 1, which rules out 0.
  EXPECT_FALSE(file.writeRecord(14, "gap", error));
  EXPECT_NE(error.find("past the end"), std::string::npos);
  EXPECT_FALSE(file.writeRecord(0, "none", error));
  // Right at the end is allowed: it is the next record.
  EXPECT_TRUE(file.writeRecord(13, qsoRecord("G3ABC", 1), error));
  file.close();
  EXPECT_EQ(dir.read("FRED.ALL").size(), 13u * 56);
}

TEST(ContestFile, SeveralRecordsRewrittenInPlaceKeepTheLength) {
  TempDir dir;
  std::string error;
  ASSERT_TRUE(ContestFile::create("FRED.ALL", "V1.00", error));
  ContestFile file;
  ASSERT_TRUE(file.open("FRED.ALL", error));
  for (int n = 1; n <= 3; ++n)
    ASSERT_TRUE(file.appendLine(qsoRecord("G3AB" + std::to_string(n), n), error));
  // The batch need not be in order, and record 14, which is not named, has to stay as it was.
  ASSERT_TRUE(file.writeRecords({{15, qsoRecord("K1AA", 3)}, {13, qsoRecord("DL1XYZ", 1)}}, error))
      << error;
  // The file never grows here: a record at or past the end refuses the whole
  // batch before anything is written.
  EXPECT_FALSE(file.writeRecords({{14, qsoRecord("F5AB", 2)}, {16, qsoRecord("F5CD", 4)}}, error));
  EXPECT_NE(error.find("past the end"), std::string::npos);
  file.close();
  auto lines = readLines("FRED.ALL");
  ASSERT_TRUE(lines);
  ASSERT_EQ(lines->size(), 15u);
  EXPECT_EQ(dir.read("FRED.ALL").size(), 15u * 56);
  EXPECT_EQ((*lines)[12], qsoRecord("DL1XYZ", 1));
  // Record 14 was part of the refused batch and was valid by itself. It still holds G3AB2 because
  // 16 lay past the end of 15 records.
  EXPECT_EQ((*lines)[13], qsoRecord("G3AB2", 2));
  EXPECT_EQ((*lines)[14], qsoRecord("K1AA", 3));
}

TEST(ContestFile, WritesToAClosedFileFail) {
  ContestFile file;
  std::string error;
  EXPECT_FALSE(file.appendLine("x", error));
  EXPECT_EQ(error, "the contest file is not open");
  EXPECT_FALSE(file.writeRecord(1, "x", error));
  EXPECT_FALSE(file.open("/nonexistent/FRED.ALL", error));
  // An open that fails leaves the object closed, so writes would go on being refused.
  EXPECT_FALSE(file.isOpen());
}

TEST(ContestFile, AFullDiskFailsTheWriteWithItsReason) {
  ContestFile file;
  std::string error;
  // /dev/full opens like a file but fails writes with ENOSPC, which gives a full disk without
  // filling one.
  ASSERT_TRUE(file.open("/dev/full", error)) << error;
  EXPECT_FALSE(file.appendLine(qsoRecord("G3ABC", 1), error));
  EXPECT_EQ(error, "No space left on device");
  error.clear();
  EXPECT_FALSE(file.writeRecord(1, formatHeader({}), error));
  EXPECT_EQ(error, "No space left on device");
  error.clear();
  // The result tells which half of the commit failed. Here the record did not go down, so the
  // caller has to repeat the whole.
  EXPECT_EQ(file.appendQso(qsoRecord("G3ABC", 1), ContestHeader{}, error),
            ContestFile::QsoWrite::RecordFailed);
  EXPECT_EQ(error, "No space left on device");
}

// Runs body in a child process under a file-size limit, so the limit cannot
// touch the test program; the child's exit code is the number of failed checks.
int underFileSizeLimit(rlim_t limit, const std::function<int()>& body) {
  // Exit codes beyond the small counts mark trouble with the setup: 100 when the limit could not
  // be set, 200 when the child did not exit by itself. Bodies return 50 if the file does not open.
  pid_t pid = fork();
  if (pid == 0) {
    // Ignoring the signal turns the limit into an EFBIG error that the code under test can handle;
    // otherwise the child would die.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit rl{limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &rl) != 0) _exit(100);
    // Leaves without destructors or exit handlers, so directories and buffered output of the
    // parent are not touched twice.
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

TEST(ContestFile, AShortAppendIsCutBackAndReported) {
  TempDir dir;
  std::string error;
  ASSERT_TRUE(ContestFile::create("FRED.ALL", "V1.00", error));
  {
    ContestFile file;
    ASSERT_TRUE(file.open("FRED.ALL", error));
    ASSERT_TRUE(file.appendLine(qsoRecord("G3ABC", 1), error));
  }
  // Read after the inner block has closed the file: 13 records, 728 bytes. The child may then
  // write up to byte 748.
  const std::string before = dir.read("FRED.ALL");
  // Room for 20 more bytes: the next line is written short, then refused.
  int failures = underFileSizeLimit(before.size() + 20, [] {
    ContestFile file;
    std::string err;
    int bad = 0;
    if (!file.open("FRED.ALL", err)) return 50;
    if (file.appendLine(qsoRecord("DL1XYZ", 2), err)) ++bad;
    if (err != "File too large") ++bad;
    // Still usable: a rewrite inside the limit works after the failure.
    if (!file.writeRecord(1, formatHeader({}), err)) ++bad;
    // A record written at the very end is also cut back.
    if (file.writeRecord(14, qsoRecord("DL1XYZ", 2), err)) ++bad;
    return bad;
  });
  EXPECT_EQ(failures, 0);
  // Also covers the header, which the child rewrote with default values; they must equal what
  // create put there.
  EXPECT_EQ(dir.read("FRED.ALL"), before);
}

TEST(ContestFile, AppendRetriedAfterAFailureWritesTheLineOnce) {
  TempDir dir;
  std::string error;
  ASSERT_TRUE(ContestFile::create("FRED.ALL", "V1.00", error));
  const size_t size = dir.read("FRED.ALL").size();
  // Room for one record of 56 bytes and 10 more, so the first append fits and the second breaks
  // off after 10 bytes.
  int failures = underFileSizeLimit(size + 56 + 10, [] {
    ContestFile file;
    std::string err;
    int bad = 0;
    if (!file.open("FRED.ALL", err)) return 50;
    if (!file.appendLine(qsoRecord("G3ABC", 1), err)) ++bad;
    if (file.appendLine(qsoRecord("DL1XYZ", 2), err)) ++bad;
    return bad;
  });
  EXPECT_EQ(failures, 0);
  auto lines = readLines("FRED.ALL");
  // The ten bytes of the broken line must be gone; left behind, they would be read as a fourteenth
  // line.
  ASSERT_EQ(lines->size(), 13u);
  EXPECT_EQ((*lines)[12], qsoRecord("G3ABC", 1));
  // The retry outside the limit adds the second line exactly once.
  ContestFile file;
  ASSERT_TRUE(file.open("FRED.ALL", error));
  ASSERT_TRUE(file.appendLine(qsoRecord("DL1XYZ", 2), error));
  file.close();
  lines = readLines("FRED.ALL");
  ASSERT_EQ(lines->size(), 14u);
  EXPECT_EQ((*lines)[13], qsoRecord("DL1XYZ", 2));
  EXPECT_EQ(dir.read("FRED.ALL").size(), 14u * 56);
}

// A commit's record and header go down together; one that fails leaves the
// file as it was, so the retry writes the line once.
TEST(ContestFile, AQsoIsAppendedWithItsHeader) {
  TempDir dir;
  std::string error;
  ASSERT_TRUE(ContestFile::create("FRED.ALL", "V1.00", error));
  ContestHeader h;
  h.qsoCount = 1;
  h.timeStamp = 17851496;
  {
    ContestFile file;
    ASSERT_TRUE(file.open("FRED.ALL", error));
    ASSERT_EQ(file.appendQso(qsoRecord("G3ABC", 1), h, error), ContestFile::QsoWrite::Done)
        << error;
  }
  const std::string before = dir.read("FRED.ALL");
  ASSERT_EQ(before.size(), 13u * 56);
  EXPECT_EQ(before.substr(0, 56), formatHeader(h) + "\r\n");
  // Takes everything from record 13 to the end, so a line written twice would show as well.
  EXPECT_EQ(before.substr(12 * 56), qsoRecord("G3ABC", 1) + "\r\n");

  int failures = underFileSizeLimit(before.size() + 20, [] {
    ContestFile file;
    std::string err;
    if (!file.open("FRED.ALL", err)) return 50;
    ContestHeader next;
    next.qsoCount = 2;
    // The append fails first, so the header must not be touched; the comparison with the earlier
    // bytes below would reveal a count of 2.
    int bad = file.appendQso(qsoRecord("DL1XYZ", 2), next, err) ==
                      ContestFile::QsoWrite::RecordFailed
                  ? 0
                  : 1;
    return bad + (err == "File too large" ? 0 : 1);
  });
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(dir.read("FRED.ALL"), before);

  ContestFile file;
  EXPECT_EQ(file.appendQso(qsoRecord("K1AA", 2), h, error), ContestFile::QsoWrite::RecordFailed);
  EXPECT_EQ(error, "the contest file is not open");
}

// The header rewrite is the commit's one positioned write: this layer makes
// it fail, or ends the process right before it, as a crash would.
class HeaderWriteFails : public FileLayer {
 public:
  // Members are set up in the order they are declared: kill_ has its value before use_ brings this
  // layer into play. The layer stays in force for the life of the object, which is why the tests
  // give it a block or a process of its own.
  explicit HeaderWriteFails(bool kill) : kill_(kill), use_(*this) {}
  ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) override {
    // The header is the record at offset 0; positioned writes elsewhere pass through to the real
    // file.
    if (offset != 0) return FileLayer::pwrite(fd, data, size, offset);
    // SIGKILL cannot be caught and runs no cleanup, so what is on disk at this moment is all that
    // remains.
    if (kill_) ::raise(SIGKILL);
    // Callers take the reason from errno, here "Input/output error".
    errno = EIO;
    return -1;
  }

 private:
  bool kill_;
  UseFileLayer use_;
};

TEST(ContestFile, AQsoWhoseHeaderFailsIsOnDiskWithTheOldHeader) {
  TempDir dir;
  const std::string before = wholeFile(1);
  dir.write("FRED.ALL", before);
  std::string error;
  ContestFile file;
  ASSERT_TRUE(file.open("FRED.ALL", error));
  ContestHeader h;
  h.qsoCount = 2;
  {
    // The block ends the fault before the header is tried again below.
    HeaderWriteFails fails(false);
    EXPECT_EQ(file.appendQso(qsoRecord("DL1XYZ", 2), h, error),
              ContestFile::QsoWrite::HeaderFailed);
    EXPECT_EQ(error, "Input/output error");
  }
  // Unlike a failed record, a failed header does not take the new line back. Appending again after
  // HeaderFailed would put the QSO in twice.
  EXPECT_EQ(dir.read("FRED.ALL"), before + qsoRecord("DL1XYZ", 2) + "\r\n");
  // The header alone, tried again, completes the commit.
  ASSERT_TRUE(file.writeHeader(h, error)) << error;
  EXPECT_EQ(dir.read("FRED.ALL").substr(0, 56), formatHeader(h) + "\r\n");
}

// Killed between the append and the header rewrite: the file holds the new
// line after the old header, and the load takes it with every QSO.
TEST(ContestFile, AKillBetweenTheRecordAndTheHeaderKeepsTheQso) {
  TempDir dir;
  const std::string before = wholeFile(2);
  dir.write("FRED.ALL", before);
  pid_t pid = fork();
  if (pid == 0) {
    HeaderWriteFails kills(true);
    ContestFile file;
    std::string err;
    if (!file.open("FRED.ALL", err)) _exit(50);
    ContestHeader h;
    h.qsoCount = 3;
    file.appendQso(qsoRecord("K1AA", 3), h, err);
    _exit(0);  // not reached: the header write ends the process
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // Demanding death by SIGKILL rules out both _exit calls, so the child surely got as far as the
  // header write.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  const std::string after = dir.read("FRED.ALL");
  EXPECT_EQ(after, before + qsoRecord("K1AA", 3) + "\r\n");
  // Both programs read the file through this: every line, whatever the header counts.
  ContestText text = readContestText(after);
  ASSERT_TRUE(text.accepted());
  // Twelve fixed lines and three QSOs.
  EXPECT_EQ(text.lines.size(), 15u);
  // The old header still counts 0, so the number of lines cannot have come from it.
  EXPECT_EQ(parseHeader(text.lines[0]).qsoCount, 0);
  EXPECT_EQ(text.lines[14], qsoRecord("K1AA", 3));
}

TEST(RecordLayout, NamesTheFirstLineThatIsNoRecord) {
  const std::string good = wholeFile(2);
  std::string strayCr = good;
  strayCr[3 * 56 + 10] = '\r';
  struct Case {
    const char* name;
    std::string bytes;
    int lastRecord;
    std::string fault;  // "" when the records fit
  } cases[] = {
      {"whole", good, 14, ""},
      {"the next record at the end", good, 15, ""},
      {"past the end", good, 16, "the file ends before line 15"},
      {"last line without CR LF", good.substr(0, good.size() - 2), 14, ""},
      {"last line with a bare CR", good.substr(0, good.size() - 1), 14, ""},
      {"unended line before the one wanted", good.substr(0, good.size() - 2), 15,
       "the file ends before line 15"},
      {"last line cut short", good.substr(0, good.size() - 20), 14,
       "line 14 is 36 characters, not 54"},
      {"stripped blanks", withoutTrailingBlanks(good), 12, "line 2 is 5 characters, not 54"},
      {"stripped blanks, header only", withoutTrailingBlanks(good), 1, ""},
      {"LF-only", lfOnly(good), 1, "line 1 ends in LF, not CR LF"},
      {"stray CR", strayCr, 12, "line 4 has a CR inside it"},
      {"cut header", good.substr(0, 30), 1, "line 1 is 30 characters, not 54"},
      {"empty", "", 1, ""},
      {"empty, station lines wanted", "", 12, "the file ends before line 1"},
  };
  for (const Case& c : cases) {
    std::optional<LineFault> fault = recordLayoutFault(c.bytes, c.lastRecord);
    EXPECT_EQ(fault ? fault->text() : "", c.fault) << c.name;
  }
}

// The station form's write and the header rewrite over files whose lines are
// not records: refused with the line, the file left as it was.
TEST(ContestFile, InPlaceWritersRefuseLinesThatAreNotRecords) {
  const std::string good = wholeFile(10);
  std::string cutStation = good.substr(0, 5 * 56);
  cutStation += "G3\r\n" + good.substr(6 * 56);
  struct Case {
    const char* name;
    std::string bytes;
    std::string stationFault, headerFault;  // "" when the write goes ahead
  } cases[] = {
      {"stripped blanks", withoutTrailingBlanks(good), "line 2 is 5 characters, not 54", ""},
      {"LF-only", lfOnly(good), "line 1 ends in LF, not CR LF", "line 1 ends in LF, not CR LF"},
      {"cut header", good.substr(0, 30) + "\r\n" + good.substr(56), "line 1 is 30 characters, not 54",
       "line 1 is 30 characters, not 54"},
      {"cut station line", cutStation, "line 6 is 2 characters, not 54", ""},
      {"header alone", good.substr(0, 56), "the file ends before line 2", ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("FRED.ALL", c.bytes);
    ContestFile file;
    std::string error;
    ASSERT_TRUE(file.open("FRED.ALL", error)) << error;
    StationLines s;
    s.call = "G3XYZ";
    s.name = "Someone";
    s.singleMulti = "S";
    EXPECT_FALSE(file.writeStationLines(s, error)) << c.name;
    EXPECT_EQ(error, c.stationFault) << c.name;
    error.clear();
    // Success is expected exactly when no header fault is named.
    EXPECT_EQ(file.writeHeader({}, error), c.headerFault.empty()) << c.name;
    EXPECT_EQ(error, c.headerFault) << c.name;
    file.close();
    // A header that went down may change the first 56 bytes only. For the file with the header
    // alone, both sides are empty from there on.
    if (!c.headerFault.empty()) EXPECT_EQ(dir.read("FRED.ALL"), c.bytes) << c.name;
    else EXPECT_EQ(dir.read("FRED.ALL").substr(56), c.bytes.substr(56)) << c.name;
  }
}

// The edit mode's batch of rewritten records: nothing is written unless every
// line up to the last of them is a record.
TEST(ContestFile, ABatchOfRecordsGoesOnlyOverRecords) {
  TempDir dir;
  const std::string good = wholeFile(10);
  std::string cut = good;
  cut.erase(15 * 56 + 10, 1);  // QSO 4 (line 16) a character short
  dir.write("FRED.ALL", cut);
  ContestFile file;
  std::string error;
  ASSERT_TRUE(file.open("FRED.ALL", error));
  // Records 13 and 14 lie before the damage, and checking stops at the last one wanted, so this
  // batch goes through.
  EXPECT_TRUE(file.writeRecords({{13, qsoRecord("G3ABC", 1)}, {14, qsoRecord("G3ABD", 2)}}, error))
      << error;
  const std::string afterFirst = dir.read("FRED.ALL");
  EXPECT_FALSE(file.writeRecords({{14, qsoRecord("K1AA", 2)}, {18, qsoRecord("K1AB", 6)}}, error));
  EXPECT_EQ(error, "line 16 is 53 characters, not 54");
  file.close();
  EXPECT_EQ(dir.read("FRED.ALL"), afterFirst);
  EXPECT_EQ(afterFirst.substr(12 * 56, 56), qsoRecord("G3ABC", 1) + "\r\n");
}

TEST(ContestFile, StationLinesFailingHalfWayAreAllPutBack) {
  TempDir dir;
  const std::string before = wholeFile(3);
  dir.write("FRED.ALL", before);
  // Room up to the middle of line 7: the eleven records cannot all be written.
  int failures = underFileSizeLimit(6 * 56 + 20, [] {
    ContestFile file;
    std::string err;
    if (!file.open("FRED.ALL", err)) return 50;
    StationLines s;
    s.call = "G3XYZ";
    s.name = "Someone else";
    int bad = file.writeStationLines(s, err) ? 1 : 0;
    return bad + (err == "File too large" ? 0 : 1);
  });
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(dir.read("FRED.ALL"), before);
}

TEST(ContestFile, HeaderRewriteFailingHalfWayIsPutBack) {
  TempDir dir;
  const std::string before = wholeFile(3);
  dir.write("FRED.ALL", before);
  // Thirty of the header's 56 bytes fit. The time stamp ends at character 14, so without the
  // restoring step 12345 would be left in an otherwise old header.
  int failures = underFileSizeLimit(30, [] {
    ContestFile file;
    std::string err;
    if (!file.open("FRED.ALL", err)) return 50;
    ContestHeader h;
    h.qsoCount = 3;
    h.timeStamp = 12345;
    int bad = file.writeHeader(h, err) ? 1 : 0;
    return bad + (err == "File too large" ? 0 : 1);
  });
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(dir.read("FRED.ALL"), before);
}

TEST(ContestFile, NamesAreFoundWithoutRegardToCase) {
  TempDir dir;
  FileByName none = findIgnoringCase("BASE.ALL");
  EXPECT_FALSE(none.exists);
  // With nothing found, the path is the name as it was asked for, ready for a file to be made.
  EXPECT_EQ(none.path, "BASE.ALL");
  dir.write("base.all", "x");
  dir.write("BASE.OPR", "y");
  FileByName lower = findIgnoringCase("BASE.ALL");
  EXPECT_TRUE(lower.exists);
  EXPECT_FALSE(lower.ambiguous());
  EXPECT_EQ(lower.path, "base.all");
  EXPECT_EQ(findIgnoringCase("BASE.OPR").path, "BASE.OPR");
  // The test needs a file system that tells upper from lower case; elsewhere this would overwrite
  // base.all instead of adding a second file.
  dir.write("Base.All", "z");
  FileByName two = findIgnoringCase("BASE.ALL");
  EXPECT_TRUE(two.ambiguous());
  // Names are listed in byte order, capitals before small letters, so the message does not depend
  // on the order the directory returns them.
  EXPECT_EQ(two.clashMessage(), "Base.All and base.all differ only by case");
  // An exact match does not settle the matter: with two other spellings beside it the name still
  // counts as ambiguous.
  dir.write("BASE.ALL", "w");
  EXPECT_EQ(findIgnoringCase("BASE.ALL").clashMessage(),
            "BASE.ALL, Base.All and base.all differ only by case");
}

// A line half written on a failing medium whose cut-back failed as well: the
// next append, even after the file was closed and opened again, removes it
// first, so the file never holds a half record.
TEST(ContestFile, AHalfLineLeftByAFailedAppendIsRemovedBeforeTheNext) {
  TempDir dir;
  std::string error;
  ASSERT_TRUE(ContestFile::create("FRED.ALL", "V1.00", error));
  const std::string before = dir.read("FRED.ALL");
  ContestFile file;
  ASSERT_TRUE(file.open("FRED.ALL", error));
  {
    test::FaultyFiles files;
    // The append puts down 20 bytes and then fails; as cutting the file back fails too, the half
    // line cannot be removed at once.
    files.writeFault = {EIO, "FRED.ALL"};
    files.writeRoom = 20;
    files.truncateFault = {EIO, "FRED.ALL"};
    EXPECT_FALSE(file.appendLine(qsoRecord("G3ABC", 1), error));
    EXPECT_EQ(error, "Input/output error");
    // 672 bytes from create and the 20 of the half line.
    EXPECT_EQ(dir.read("FRED.ALL").size(), before.size() + 20);  // the half line stayed
  }
  file.close();
  ASSERT_TRUE(file.open("FRED.ALL", error));
  // Opened again as after the command shell: the half line is not taken for
  // a damaged last line, it is this program's own and comes off.
  ASSERT_TRUE(file.finishLastLine(error)) << error;
  // Only the half line is gone. Completing it to a full record instead would have made a QSO out
  // of 20 stray characters.
  EXPECT_EQ(dir.read("FRED.ALL"), before);
  ASSERT_TRUE(file.appendLine(qsoRecord("G3ABC", 1), error)) << error;
  EXPECT_EQ(dir.read("FRED.ALL"), before + qsoRecord("G3ABC", 1) + "\r\n");
}

}  // namespace
}  // namespace qz
