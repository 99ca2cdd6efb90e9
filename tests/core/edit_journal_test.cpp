#include "core/edit_journal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "core/contest_file.h"
#include "support/test_host.h"

namespace qz {
namespace {

using test::TempDir;

std::string line(const std::string& text) {
  std::string l = text;
  l.resize(kRecordLength, ' ');
  return l + "\r\n";
}

// A contest file of 12 lines and QSOs 1 to 4.
std::string contestBytes(const std::string& qso2 = "DL2AA", const std::string& qso3 = "DL3AA") {
  std::string bytes = line(formatHeader({}));
  for (int i = 2; i <= 12; ++i) bytes += line("");
  for (const std::string& call : {std::string("DL1AA"), qso2, qso3, std::string("DL4AA")})
    bytes += line("03" + call);
  return bytes;
}

// The edit that renames QSOs 2 and 3 (records 14 and 15).
EditJournal renaming(long long length) {
  EditJournal j;
  j.fileLength = length;
  j.records = {{14, line("03G4YUM")}, {15, line("03G4YUL")}};
  return j;
}

TEST(EditJournal, NamedBesideTheContestFile) {
  EXPECT_EQ(editJournalPath("FRED.ALL"), "FRED.JNL");
  EXPECT_EQ(editJournalPath("fred.all"), "fred.jnl");  // found on a FAT medium in lower case
  EXPECT_EQ(editJournalPath("logs/a.b/FRED"), "logs/a.b/FRED.JNL");
}

// A journal cut short anywhere, or with any byte changed, is torn: a kill
// while it was written can leave either.
TEST(EditJournal, EveryCutOrChangedByteReadsAsTorn) {
  const EditJournal journal = renaming(16 * kRecordBytes);
  const std::string bytes = formatJournal(journal);
  std::optional<EditJournal> read = parseJournal(bytes);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->fileLength, journal.fileLength);
  ASSERT_EQ(read->records.size(), 2u);
  EXPECT_EQ(read->records[1].number, 15);
  EXPECT_EQ(read->records[1].line, journal.records[1].line);
  for (size_t cut = 0; cut < bytes.size(); ++cut)
    EXPECT_FALSE(parseJournal(bytes.substr(0, cut))) << "cut at " << cut;
  for (size_t at = 0; at < bytes.size(); ++at) {
    std::string changed = bytes;
    changed[at] = static_cast<char>(changed[at] ^ 0x20);
    EXPECT_FALSE(parseJournal(changed)) << "byte " << at;
  }
  // A place past the file it was written for is no journal of it.
  EditJournal outside = journal;
  outside.records[0].number = 17;
  EXPECT_FALSE(parseJournal(formatJournal(outside)));
}

// What a program opening the contest file does with what it finds beside it.
TEST(EditJournal, SettledWhenTheContestFileIsOpened) {
  const std::string before = contestBytes();
  const std::string after = contestBytes("G4YUM", "G4YUL");
  const std::string halfWay = contestBytes("G4YUM", "DL3AA");
  const std::string whole = formatJournal(renaming(static_cast<long long>(before.size())));
  struct Case {
    const char* what;
    std::string file;
    std::optional<std::string> journal;
    JournalFound found;
    std::string fileAfter;
  } cases[] = {
      {"none", before, std::nullopt, JournalFound::None, before},
      {"whole, killed half-way", halfWay, whole, JournalFound::Applied, after},
      {"whole, killed before the first record", before, whole, JournalFound::Applied, after},
      {"whole, all written, not yet removed", after, whole, JournalFound::Applied, after},
      {"torn", before, whole.substr(0, whole.size() - 3), JournalFound::Dropped, before},
      {"created, nothing written yet", before, "", JournalFound::Dropped, before},
      {"stale: a QSO logged since", before + line("03K1AA"), whole, JournalFound::Dropped,
       before + line("03K1AA")},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("FRED.ALL", c.file);
    if (c.journal) dir.write("FRED.JNL", *c.journal);
    std::string error;
    EXPECT_EQ(settleEditJournal("FRED.ALL", error), c.found) << c.what << ": " << error;
    EXPECT_EQ(dir.read("FRED.ALL"), c.fileAfter) << c.what;
    EXPECT_FALSE(std::filesystem::exists("FRED.JNL")) << c.what;
  }
}

// A medium that cannot be written: the journal stays for a later start, and
// a reader takes the file as the journal finishes it.
TEST(EditJournal, AFileThatCannotBeWrittenIsReadAsTheJournalFinishesIt) {
  TempDir dir;
  const std::string halfWay = contestBytes("G4YUM", "DL3AA");
  dir.write("FRED.ALL", halfWay);
  dir.write("FRED.JNL", formatJournal(renaming(static_cast<long long>(halfWay.size()))));
  ::chmod((dir.path() / "FRED.ALL").c_str(), 0444);
  ::chmod(dir.path().c_str(), 0755);
  const int failures = test::withoutWriteAccess([&] {
    std::string error, bytes = halfWay;
    int bad = settleEditJournal("FRED.ALL", error) == JournalFound::Failed ? 0 : 1;
    bad += error == "Permission denied" ? 0 : 1;
    bad += overlayEditJournal("FRED.ALL", bytes) ? 0 : 1;
    bad += bytes == contestBytes("G4YUM", "G4YUL") ? 0 : 1;
    std::string longer = halfWay + line("03K1AA");  // not the file it was written for
    bad += overlayEditJournal("FRED.ALL", longer) ? 1 : 0;
    return bad;
  });
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(dir.read("FRED.ALL"), halfWay);
  EXPECT_TRUE(std::filesystem::exists("FRED.JNL"));
}

}  // namespace
}  // namespace qz
