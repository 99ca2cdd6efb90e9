#include "services/second_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "support/test_host.h"
#include "toolkit/callsign.h"

namespace qz {
namespace {

std::string pad(const std::string& s, size_t n) {
  std::string out = s.substr(0, n);
  out.resize(n, ' ');
  return out;
}

TEST(SecondFile, ListLinesGiveEntriesOrAreSkipped) {
  struct Case {
    std::string line;
    bool taken;
    std::string call, info;
  };
  const Case cases[] = {
      {"DL1AB Hans Meier", true, "DL1AB", "Hans Meier"},
      {"  dl1ab    Hans, Berlin   ", true, "DL1AB", "Hans, Berlin"},
      {"VP2EIOTAXYZA An island expedition far away", true, "VP2EIOTAXYZA",
       "An island expeditio"
       "n"},
      {"DL Hans", false, "", ""},             // a first word of two characters
      {"DL1AB", false, "", ""},               // a callsign without information
      {"DL1AB     ", false, "", ""},          // blanks only after it
      {"VP2EIOTAXYZAB Hans", false, "", ""},  // 13 characters is no callsign
      {"", false, "", ""},
      {"\x01\xff\x7f junk", true, "\x01\xff\x7f", "junk"},  // odd bytes are only text
  };
  for (const Case& c : cases) {
    std::optional<NameEntry> e = ParseListLine(c.line);
    ASSERT_EQ(e.has_value(), c.taken) << c.line;
    if (!e) continue;
    EXPECT_EQ(e->call, pad(c.call, 12)) << c.line;
    EXPECT_EQ(e->info, pad(c.info, 20)) << c.line;
    EXPECT_EQ(e->text().size(), 32u);
  }
}

// Both places a second file can be loaded to, filled from the same lines.
struct Loaded {
  test::TempDir dir;
  SecondFile memory, disk;
  explicit Loaded(const std::vector<std::string>& lines) {
    memory.useMemory();
    std::string error;
    EXPECT_TRUE(disk.useDisk("QZLOAD.TMP", nullptr, error)) << error;
    for (SecondFile* f : {&memory, &disk}) {
      f->beginLoad();
      for (const std::string& l : lines)
        if (auto e = ParseListLine(l)) f->add(*e);
      f->endLoad();
      f->setLoaded(true);
    }
  }
};

TEST(SecondFile, NamesFoundInMemoryAndOnDisk) {
  Loaded l(
      {"DL1AB Hans Meier", "G4ABC Bob", "F5XYZ Jean-Pierre, Paris", "EA8ZZ Juan", "I2ABC Maria"});
  for (SecondFile* f : {&l.memory, &l.disk}) {
    SCOPED_TRACE(f == &l.memory ? "memory" : "disk");
    EXPECT_EQ(f->LookupName("DL1AB"), " Hans");
    EXPECT_EQ(f->info(), pad("Hans Meier", 20));
    // Worked portable, or with a designator the list has not: the same station.
    EXPECT_EQ(f->LookupName("DL1AB/P"), " Hans");
    EXPECT_EQ(f->LookupName("G4ABC/QRP"), " Bob");
    EXPECT_EQ(f->LookupName("F5XYZ"), " Jean-Pierre");  // the comma removed
    // Not listed: empty, and the information with it.
    EXPECT_EQ(f->LookupName("K1ZZZ"), "");
    EXPECT_FALSE(f->found());
  }
  // QZLOAD.TMP is 680 records of 15 slots and CR LF.
  EXPECT_EQ(std::filesystem::file_size("QZLOAD.TMP"), 680u * 482u);
  int bucket = 0;
  XHASH("DL1AB", bucket);
  std::string bytes = l.dir.read("QZLOAD.TMP");
  EXPECT_EQ(bytes.substr(static_cast<size_t>(bucket - 1) * 482, 32),
            pad("DL1AB", 12) + pad("Hans Meier", 20));
  EXPECT_EQ(bytes.substr(480, 2), "\r\n");
}

TEST(SecondFile, LaterEntriesOverrideAndTheLastResultStaysUntilLoaded) {
  SecondFile f;
  EXPECT_EQ(f.LookupName("DL1AB"), "");  // nothing loaded: nothing found, nothing changed
  f.useMemory();
  for (const char* line : {"DL1AB Hans", "DL1AB/P Otto", "G4ABC Bob"}) f.add(*ParseListLine(line));
  f.setLoaded(true);
  EXPECT_EQ(f.LookupName("DL1AB"), " Otto");
  EXPECT_EQ(f.LookupName("G4ABC"), " Bob");
  f.setLoaded(false);  // a new load is under way
  EXPECT_EQ(f.LookupName("DL1AB"), " Bob");
  EXPECT_EQ(f.info(), pad("Bob", 20));
  // Information of one word filling all 20 characters has no first word.
  f.add(*ParseListLine("K1ABC ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
  f.setLoaded(true);
  EXPECT_EQ(f.LookupName("K1ABC"), "");
  EXPECT_TRUE(f.found());
}

TEST(SecondFile, FullDiskBucketDropsTheSixteenthEntry) {
  // Calls hashing alike: the same letters, other digits.
  std::vector<std::string> lines;
  for (int i = 0; i < 16; ++i)
    lines.push_back("K" + std::to_string(i + 10) + "AB Op" + std::to_string(i));
  Loaded l(lines);
  int bucket = 0;
  XHASH("K10AB", bucket);
  EXPECT_EQ(l.disk.entries(bucket).size(), 15u);
  EXPECT_EQ(l.memory.entries(bucket).size(), 16u);
  EXPECT_EQ(l.disk.LookupName("K24AB"), " Op14");
  EXPECT_EQ(l.disk.LookupName("K25AB"), "");
  EXPECT_EQ(l.memory.LookupName("K25AB"), " Op15");
}

// A link planted in the scratch file's place is never followed: the file it
// points to keeps its bytes, and the second file is refused a place on disk.
TEST(SecondFile, ALinkInPlaceOfTheScratchFileIsNotFollowed) {
  test::TempDir dir;
  dir.write("CONTEST.ALL", "logged QSOs");
  std::filesystem::create_symlink("CONTEST.ALL", "QZLOAD.TMP");
  SecondFile disk;
  std::string error;
  EXPECT_FALSE(disk.useDisk("QZLOAD.TMP", nullptr, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(dir.read("CONTEST.ALL"), "logged QSOs");
}

TEST(SecondFile, ScratchFileOfTheWrongSizeReadsAsEmptySlots) {
  Loaded l({"DL1AB Hans", "G4ABC Bob"});
  std::filesystem::resize_file("QZLOAD.TMP", 1000);  // cut short by something else
  EXPECT_EQ(l.disk.LookupName("DL1AB"), "");
  std::filesystem::remove("QZLOAD.TMP");
  EXPECT_EQ(l.disk.LookupName("G4ABC"), "");
  // Grown with junk: only whole slots of its records are read.
  l.dir.write("QZLOAD.TMP", std::string(680 * 482 + 77, '\x07'));
  EXPECT_NO_THROW(l.disk.LookupName("G4ABC"));
}

// The LOAD dialog on the test host.
struct Dialog {
  test::TempDir dir;
  test::TestHost host;
  SecondFile file;
  void load(const std::string& keys) {
    host.type(keys);
    LoadSecondFile(host, file, {}, true);
  }
  std::string row25() { return host.screen().text(25, 1, 70); }
};

TEST(SecondFile, LoadToMemoryThenAgainWithoutTheQuestion) {
  Dialog d;
  d.dir.write("FRIENDS.LST", "DL1AB Hans Meier\r\nDL1AB, junk\r\nG4ABC Bob\n\nXX\n");
  d.load("m\rFRIENDS\r");
  EXPECT_TRUE(d.file.loaded());
  EXPECT_EQ(d.file.place(), SecondFile::Place::Memory);
  ASSERT_FALSE(d.host.messagesAtPause.empty());
  EXPECT_EQ(d.host.messagesAtPause.back(), "Enter name of LST file : FRIENDS    Loading 5");
  EXPECT_EQ(d.row25(), std::string(70, ' ')) << "the line is given back";
  EXPECT_EQ(d.file.LookupName("G4ABC"), " Bob");
  EXPECT_FALSE(d.host.tickSuspended());
  // A second load adds to memory without asking where.
  d.dir.write("MORE.LST", "F5XYZ Jean\n");
  d.load("MORE\r");
  EXPECT_EQ(d.file.LookupName("F5XYZ"), " Jean");
  EXPECT_EQ(d.file.LookupName("DL1AB"), " Hans");
}

TEST(SecondFile, LoadToDiskOnceOnly) {
  Dialog d;
  d.dir.write("A.LST", "DL1AB Hans\n");
  d.load("D\rA\r");
  EXPECT_EQ(d.file.place(), SecondFile::Place::Disk);
  EXPECT_EQ(d.file.LookupName("DL1AB"), " Hans");
  EXPECT_EQ(std::filesystem::file_size("QZLOAD.TMP"), 680u * 482u);
  d.load("");
  EXPECT_EQ(d.host.messagesAtPause.back(), "Cannot LOAD second file to disk.");
  EXPECT_EQ(d.host.pauses.back(), 3);
  EXPECT_TRUE(d.file.loaded());  // the loaded file stays in use
}

TEST(SecondFile, LoadRefusals) {
  Dialog d;
  d.load("x\r");  // neither M nor D: nothing
  EXPECT_EQ(d.file.place(), SecondFile::Place::None);
  d.load("m\rMISSING\r");
  EXPECT_EQ(d.host.messagesAtPause.back(),
            "Enter name of LST file : MISSING    Can't find that file");
  EXPECT_EQ(d.host.pauses.back(), 2);
  EXPECT_FALSE(d.file.loaded());
  EXPECT_EQ(d.file.place(), SecondFile::Place::Memory);  // the choice stays
  EXPECT_FALSE(d.host.tickSuspended());
}

TEST(SecondFile, BadListFilesNeverCrashAndKeepTheGoodLines) {
  Dialog d;
  std::mt19937 random(7);
  std::string junk;
  for (int i = 0; i < 200000; ++i) junk += static_cast<char>(random() % 256);
  std::string huge = "DL1AB " + std::string(3'000'000, 'x') + "\n";
  std::string many;
  for (int i = 0; i < 100000; ++i)
    many += "K" + std::to_string(i) + "ZZ Op" + std::to_string(i) + "\r\n";
  d.dir.write("BAD.LST", junk + "\nG4ABC Bob\n" + huge + std::string("\0\0\0", 3) + "\n" + many);
  d.load("m\rBAD\r");
  EXPECT_TRUE(d.file.loaded());
  EXPECT_EQ(d.file.LookupName("G4ABC"), " Bob");
  EXPECT_EQ(d.file.LookupName("K99999ZZ"), " Op99999");
  EXPECT_EQ(d.file.info().size(), 20u);
  // The same to disk: buckets fill up, nothing breaks.
  Dialog disk;
  disk.dir.write("BAD.LST", junk + "\n" + huge + many + "G4ABC Bob\n");
  disk.load("d\rBAD\r");
  EXPECT_EQ(disk.file.LookupName("G4ABC"), " Bob");
  EXPECT_EQ(std::filesystem::file_size("QZLOAD.TMP"), 680u * 482u);
}

}  // namespace
}  // namespace qz
