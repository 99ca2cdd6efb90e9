/*
 * Checks how the text of a radio file becomes a set of radio parameters, or the number and text of
 * the first faulty line. Shipped files are read from the data directory, while the fault cases
 * start from a valid file built in memory and spoil one line of it. Serial families use 19 lines;
 * the network family needs two. A result holds either parameters or a bad line, which is why the
 * tests assert the parameters before they look inside.
 */
#include "station/radio_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "support/test_host.h"

namespace qz {
namespace {

std::string shipped(const std::string& name) {
  std::ifstream in(test::dataDir() / name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A file of 19 "value : comment" lines, with one line replaced when asked.
std::string radioFile(int replaceLine = 0, const std::string& replacement = "") {
  const char* values[] = {"K", "",  "070065059", "A", "1", "3", "11", "",  "077068059", "A",
                          "3", "0", "0",         "3", "7", "2", "1",  "4", "6"};
  std::string text;
  // Line numbers start at 1, as in badLine, so 0 replaces nothing. A replacement stands for the
  // whole line and must bring its own colon; just the CR LF is added.
  for (int line = 1; line <= 19; ++line)
    text +=
        (line == replaceLine ? replacement : std::string(values[line - 1]) + " : line") + "\r\n";
  return text;
}

TEST(RadioFile, ShippedFilesDescribeTheirRadios) {
  RadioFileRead k = ReadRadioParameters(shipped("TS2000.QZ"));
  ASSERT_TRUE(k.parameters) << k.badLine;
  EXPECT_EQ(k.parameters->family, RigFamily::K);
  EXPECT_EQ(k.parameters->freqRequest, "FA;");
  EXPECT_EQ(k.parameters->modeRequest, "MD;");
  EXPECT_EQ(k.parameters->freqPos, 3);
  EXPECT_EQ(k.parameters->freqLen, 11);

  RadioFileRead kif = ReadRadioParameters(shipped("TS590.QZ"));
  ASSERT_TRUE(kif.parameters) << kif.badLine;
  // This radio answers frequency and mode with one request, so the mode sits far back in the
  // shared reply, at position 30.
  EXPECT_EQ(kif.parameters->freqRequest, kif.parameters->modeRequest);
  EXPECT_EQ(kif.parameters->modePos, 30);

  RadioFileRead y = ReadRadioParameters(shipped("FT890.QZ"));
  ASSERT_TRUE(y.parameters) << y.badLine;
  EXPECT_EQ(y.parameters->family, RigFamily::Y);
  // The length is given because the request starts with zero bytes, at which a plain literal would
  // end.
  EXPECT_EQ(y.parameters->freqRequest, std::string("\0\0\0\x02\x10", 5));
  EXPECT_EQ(y.parameters->factor, 10);
  EXPECT_EQ(y.parameters->modeMask, 7);

  RadioFileRead i = ReadRadioParameters(shipped("IC7300.QZ"));
  ASSERT_TRUE(i.parameters) << i.badLine;
  EXPECT_EQ(i.parameters->family, RigFamily::I);
  EXPECT_EQ(i.parameters->address, 0x94);
  EXPECT_TRUE(i.parameters->init.empty()) << "family I sends no initialisation";
  EXPECT_TRUE(i.parameters->freqReversed);
  EXPECT_EQ(i.parameters->freqRequest, "\xfe\xfe\x94\xe0\x03\xfd");

  RadioFileRead h = ReadRadioParameters(shipped("HAMLIB.QZ"));
  ASSERT_TRUE(h.parameters) << h.badLine;
  EXPECT_EQ(h.parameters->family, RigFamily::Network);
  EXPECT_EQ(h.parameters->serverHost, "localhost");
  EXPECT_EQ(h.parameters->serverPort, 4532);
}

TEST(RadioFile, ByteStringsCountRoundedGroups) {
  // Three decimal digits make one byte: 070, 065, 059 are F, A and the semicolon. The number of
  // groups is the length divided by three and rounded, so 5 characters give 2 groups and 4 give 1.
  EXPECT_EQ(ByteString("070065059"), "FA;");
  EXPECT_EQ(ByteString("07006"), std::string("F\x06"));  // a final group of two still counts
  EXPECT_EQ(ByteString("0700"), "F");                    // a final single character does not
  EXPECT_EQ(ByteString(""), "");
  EXPECT_EQ(ByteString("000"), std::string(1, '\0'));
  EXPECT_EQ(ByteString("255"), "\xff");
  EXPECT_EQ(ByteString("256"), std::nullopt);
  // One group above 255 voids the whole string; the valid 070 before it is not returned on its
  // own.
  EXPECT_EQ(ByteString("070999"), std::nullopt);
}

TEST(RadioFile, OnlyTheTextBeforeTheColonCounts) {
  RadioFileRead r = ReadRadioParameters(radioFile(5, "2.5x   : factor: with a second colon"));
  ASSERT_TRUE(r.parameters);
  EXPECT_EQ(r.parameters->factor, 2.5);  // the leading-number rule
  r = ReadRadioParameters(radioFile(8, "r  : reversed"));
  ASSERT_TRUE(r.parameters);
  EXPECT_TRUE(r.parameters->freqReversed);
  r = ReadRadioParameters(radioFile(1, "ft1000 : a Y radio"));
  ASSERT_TRUE(r.parameters);
  EXPECT_EQ(r.parameters->family, RigFamily::Y);
  // An unknown family is not a fault: the file still reads, with family None.
  r = ReadRadioParameters(radioFile(1, "X : no family"));
  ASSERT_TRUE(r.parameters);
  EXPECT_EQ(r.parameters->family, RigFamily::None);
}

TEST(RadioFile, BadFilesNameTheLine) {
  struct Case {
    int line;
    std::string replacement;
    const char* why;
  };
  // The expected badText is the complete line, including the part behind the colon but without the
  // line end.
  for (const Case& c : {
           Case{4, "A no colon here", "a line without a colon"},
           Case{3, "070265059 :", "a group above 255"},
           Case{2, "-01 :", "a negative group"},
           Case{4, "Q :", "no reply format"},
           Case{5, "0 :", "a factor of 0"},
           Case{6, "0 :", "a field before the reply"},
           Case{7, "12 :", "more digits than 32 bits of hertz hold"},
           Case{7, "0 :", "an empty field"},
           Case{11, "-3 :", "a mode before the reply"},
           Case{13, "300 :", "a mask wider than a byte"},
           Case{16, "99999 :", "a mode code no radio sends"},
       }) {
    RadioFileRead r = ReadRadioParameters(radioFile(c.line, c.replacement));
    EXPECT_FALSE(r.parameters) << c.why;
    EXPECT_EQ(r.badLine, c.line) << c.why;
    EXPECT_EQ(r.badText, c.replacement) << c.why;
  }
  // Fewer than 19 lines: the first missing one is the fault.
  std::string file = radioFile();
  file.resize(file.find("077068059"));  // lines 1 to 8
  RadioFileRead r = ReadRadioParameters(file);
  EXPECT_FALSE(r.parameters);
  EXPECT_EQ(r.badLine, 9);
  EXPECT_EQ(r.badText, "");
  r = ReadRadioParameters("");
  EXPECT_EQ(r.badLine, 1);
  // Family I: the address is the first three characters of line 2, at most 255.
  std::string icom = radioFile(7, "5 :");
  icom.replace(0, 1, "I");
  ASSERT_TRUE(ReadRadioParameters(icom).parameters);
  EXPECT_EQ(ReadRadioParameters(icom).parameters->address, 0);
  r = ReadRadioParameters(std::string(icom).insert(icom.find("\r\n") + 2, "148xyz"));
  ASSERT_TRUE(r.parameters);
  EXPECT_EQ(r.parameters->address, 148);
  r = ReadRadioParameters(std::string(icom).insert(icom.find("\r\n") + 2, "300"));
  EXPECT_EQ(r.badLine, 2);
}

TEST(RadioFile, NetworkServerLine) {
  auto server = [](const std::string& line2) {
    return ReadRadioParameters("HAMLIB : server\n" + line2 + " : host and port\n");
  };
  RadioFileRead r = server("127.0.0.1 4533");
  ASSERT_TRUE(r.parameters);
  EXPECT_EQ(r.parameters->serverHost, "127.0.0.1");
  EXPECT_EQ(r.parameters->serverPort, 4533);
  r = server("shack-pc,4534");
  ASSERT_TRUE(r.parameters);
  EXPECT_EQ(r.parameters->serverHost, "shack-pc");
  EXPECT_EQ(server("shack").parameters->serverPort, 4532);
  // The port must be a whole number from 1 to 65535, so 45x is refused here although the factor
  // line accepts 2.5x. Host names with shell or path characters are refused as well.
  for (const char* bad : {"", "host 0", "host 70000", "host 45x", "a;b 4532", "$(x) 1", "a/b 1"})
    EXPECT_EQ(server(bad).badLine, 2) << bad;
  EXPECT_EQ(ReadRadioParameters("HAMLIB : only one line\n").badLine, 2);
}

// Whatever the bytes, reading a radio file gives a radio or a faulty line.
TEST(RadioFile, RandomBytesNeverCrash) {
  // The fixed seed makes a failing round repeatable.
  std::mt19937 random(7);
  const std::string base = radioFile();
  for (int round = 0; round < 3000; ++round) {
    std::string bytes = base;
    const int changes = 1 + static_cast<int>(random() % 8);
    for (int c = 0; c < changes; ++c)
      bytes[random() % bytes.size()] = static_cast<char>(random() % 256);
    // Every seventh round also cuts the file short, down to nothing at the least, so missing lines
    // are covered along with damaged ones.
    if (round % 7 == 0) bytes.resize(random() % bytes.size());
    RadioFileRead r = ReadRadioParameters(bytes);
    if (r.parameters) {
      EXPECT_GE(r.parameters->freqPos, 1);
      EXPECT_GT(r.parameters->factor, 0);
    } else {
      EXPECT_GE(r.badLine, 1);
      EXPECT_LE(r.badLine, 19);
    }
  }
}

}  // namespace
}  // namespace qz
