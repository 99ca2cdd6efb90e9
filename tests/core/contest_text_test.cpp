// The reading of a contest file's bytes that both programs share, and the
// logger's mending of its last line.
#include "core/contest_text.h"

#include <gtest/gtest.h>

#include "core/contest_file.h"
#include "support/test_host.h"

namespace qz {
namespace {

// Pads or cuts the text to kRecordLength (54) and adds CR LF, so each line takes 56 bytes. The
// tests find a line by that stride: line n starts at byte (n - 1) * 56.
std::string line54(std::string text) {
  text.resize(kRecordLength, ' ');
  return text + "\r\n";
}

// Header, station lines and two QSO lines, all whole.
std::string wholeFile() {
  std::string bytes = line54(formatHeader({})) + line54("G3ABC");
  for (int i = 3; i <= 12; ++i) bytes += line54("");
  return bytes + line54("03DL1AA") + line54("03DL2BB");
}

// A first line that isn't a header gives the "not an QZI contest file" message before its length
// is looked at: "Hello" is called foreign, not 5 characters long, while a header cut to 30
// characters is still known as one and refused for its length.
TEST(ContestText, FileEdgesReadTheSameWayForBothPrograms) {
  const std::string good = wholeFile();
  const std::string unended = good.substr(0, good.size() - 2);
  std::string lf;
  for (char c : good)
    if (c != '\r') lf += c;
  std::string strayCr = good;
  strayCr[13 * 56 + 20] = '\r';
  std::string stationStripped = good.substr(0, 56) + "G3ABC\r\n" + good.substr(2 * 56);
  struct Case {
    const char* name;
    std::string bytes;
    std::string message;  // "" when taken
    size_t lines;         // lines read when taken
    bool endMark;
    // The bytes that would complete the last line: CR LF when it has no end, LF alone after a bare
    // CR, empty when it is whole. Like endMark, it is checked for refused files too.
    std::string missingEnd;
  } cases[] = {
      {"whole", good, "", 14, false, ""},
      {"Ctrl-Z after the last line", good + "\x1a", "", 14, true, ""},
      {"several Ctrl-Z", good + "\x1a\x1a", "", 14, true, ""},
      {"missing final line end", unended, "", 14, false, "\r\n"},
      {"bare CR at the end", good.substr(0, good.size() - 1), "", 14, false, "\n"},
      {"Ctrl-Z on an unended line", unended + "\x1a", "", 14, true, "\r\n"},
      {"station lines only", good.substr(0, 12 * 56), "", 12, false, ""},
      {"cut QSO line (left to the loaders)", good.substr(0, good.size() - 20), "", 14, false,
       "\r\n"},
      {"LF-only", lf, "X.ALL: line 1 ends in LF, not CR LF", 0, false, ""},
      {"LF-only QSO line", good.substr(0, 13 * 56 - 2) + "\n" + good.substr(13 * 56),
       "X.ALL: line 13 ends in LF, not CR LF", 0, false, ""},
      {"stray CR", strayCr, "X.ALL: line 14 has a CR inside it", 0, false, ""},
      {"stripped blanks", stationStripped, "X.ALL: line 2 is 5 characters, not 54", 0, false, ""},
      {"cut header", good.substr(0, 30), "X.ALL: line 1 is 30 characters, not 54", 0, false,
       "\r\n"},
      {"cut station lines", good.substr(0, 5 * 56), "X.ALL: the file ends before line 6", 0, false,
       ""},
      {"cut inside a station line", good.substr(0, 5 * 56 + 10),
       "X.ALL: line 6 is 10 characters, not 54", 0, false, "\r\n"},
      {"empty", "", "This is not an QZI contest file", 0, false, ""},
      {"only Ctrl-Z", "\x1a", "This is not an QZI contest file", 0, true, ""},
      {"foreign", "Hello\r\n" + good.substr(56), "This is not an QZI contest file", 0, false, ""},
  };
  for (const Case& c : cases) {
    ContestText t = readContestText(c.bytes);
    EXPECT_EQ(contestTextMessage(t, "X.ALL"), c.message) << c.name;
    EXPECT_EQ(t.accepted(), c.message.empty()) << c.name;
    EXPECT_EQ(t.endMark, c.endMark) << c.name;
    EXPECT_EQ(t.missingEnd, c.missingEnd) << c.name;
    // A refused file's line count is not compared, so the 0 in those rows is only a filler.
    if (!t.accepted()) continue;
    EXPECT_EQ(t.lines.size(), c.lines) << c.name;
    for (size_t i = 0; i < t.lines.size(); ++i)
      EXPECT_EQ(t.lines[i].find_first_of("\r\n\x1a"), std::string::npos) << c.name << i;
  }
}

TEST(ContestText, LastLineIsMadeWholeBeforeTheFirstAppend) {
  const std::string good = wholeFile();
  // 7 + 47 = 54 characters with no line end, since appendLine adds the CR LF itself.
  const std::string next = "03K1ABC" + std::string(47, ' ');
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"whole", good},
      {"Ctrl-Z", good + "\x1a"},
      {"missing final line end", good.substr(0, good.size() - 2)},
      {"bare CR at the end", good.substr(0, good.size() - 1)},
      {"Ctrl-Z on an unended line", good.substr(0, good.size() - 2) + "\x1a"},
  };
  // Read afresh, and from the text the start-up read when it opened the file.
  for (bool known : {false, true}) {
    for (const Case& c : cases) {
      test::TempDir dir;
      dir.write("FRED.ALL", c.bytes);
      ContestText text = readContestText(c.bytes);
      ContestFile file;
      std::string error;
      ASSERT_TRUE(file.open("FRED.ALL", error));
      // With nullptr the file's own bytes have to be read for the mending; with &text the earlier
      // reading can serve, as nothing has written to the file since.
      ASSERT_TRUE(file.finishLastLine(error, known ? &text : nullptr)) << c.name << ": " << error;
      ASSERT_TRUE(file.appendLine(next, error)) << c.name;
      file.close();
      // Comparing the whole content shows that a Ctrl-Z is gone, not left in front of the new
      // line, and that no line end is missing or doubled.
      EXPECT_EQ(dir.read("FRED.ALL"), good + next + "\r\n") << c.name << (known ? ", known" : "");
    }
  }
}

// A file of the station lines only whose last line was unended when it was
// read: the station form's write has since ended it, so the text read at the
// opening is stale and the file is read again rather than mended twice.
TEST(ContestText, AnEndWrittenSinceTheReadingIsNotWrittenAgain) {
  const std::string stationOnly = wholeFile().substr(0, 12 * 56);
  // The cuts are 670, 671 and 672 bytes long. The last, with two Ctrl-Z in place of CR LF, is as
  // long as the finished file, so size alone can't show that the text is stale.
  for (const std::string& cut :
       {stationOnly.substr(0, stationOnly.size() - 2), stationOnly.substr(0, stationOnly.size() - 1),
        stationOnly.substr(0, stationOnly.size() - 2) + "\x1a\x1a"}) {
    test::TempDir dir;
    dir.write("FRED.ALL", cut);
    const ContestText text = readContestText(cut);
    ASSERT_TRUE(text.accepted());
    ContestFile file;
    std::string error;
    ASSERT_TRUE(file.open("FRED.ALL", error));
    StationLines s;
    s.call = "G3ABC";
    ASSERT_TRUE(file.writeStationLines(s, error)) << error;
    ASSERT_TRUE(file.finishLastLine(error, &text)) << error;
    file.close();
    const std::string bytes = dir.read("FRED.ALL");
    // Twelve whole lines are 672 bytes; adding the stale missingEnd of the first cut once more
    // would give 674.
    EXPECT_EQ(bytes.size(), 12u * 56);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  }
}

TEST(ContestText, ALastLineCutShortIsNotMendedButRefused) {
  test::TempDir dir;
  const std::string cut = wholeFile().substr(0, 14 * 56 - 20);
  dir.write("FRED.ALL", cut + "\x1a");
  ContestFile file;
  std::string error;
  ASSERT_TRUE(file.open("FRED.ALL", error));
  EXPECT_FALSE(file.finishLastLine(error));
  EXPECT_EQ(error, "line 14 is 36 characters, not 54");
  file.close();
  // The refusal comes before anything is written: even the Ctrl-Z is still there.
  EXPECT_EQ(dir.read("FRED.ALL"), cut + "\x1a");
}

TEST(ContestText, ReadingGivesTheSystemsReason) {
  test::TempDir dir;
  std::string bytes, error;
  EXPECT_FALSE(readFileWhole("MISSING.ALL", bytes, error));
  EXPECT_EQ(error, "No such file or directory");
  // Made through dir.path() but read by its bare name, so the temporary directory must be the
  // working directory. On Linux a directory can be opened for reading and fails only at the read,
  // so that error has to be reported as well.
  std::filesystem::create_directory(dir.path() / "DIR.ALL");
  EXPECT_FALSE(readFileWhole("DIR.ALL", bytes, error));
  EXPECT_EQ(error, "Is a directory");
  EXPECT_EQ(cannotReadMessage("DIR.ALL", error), "Cannot read DIR.ALL - Is a directory");
  // One long run without line ends: readFileWhole returns the bytes as they are and leaves the
  // checking of lines to readContestText.
  dir.write("A.ALL", std::string(200000, 'x'));
  EXPECT_TRUE(readFileWhole("A.ALL", bytes, error));
  EXPECT_EQ(bytes.size(), 200000u);
}

}  // namespace
}  // namespace qz
