/*
 * Checks the operator log of a contest, where a line is a six-character call field followed
 * directly by a QSO number. The reader's result is handed to noteOperator as the current operator,
 * which appends a line on a change and keeps that string in step for the next call. File names are
 * relative, so a test makes its TempDir before touching them.
 */
#include "core/operator_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_host.h"

namespace qz {
namespace {

using test::TempDir;

TEST(OperatorFile, FieldIsCutOrPaddedToSix) {
  EXPECT_EQ(operatorField("G3ABC"), "G3ABC ");
  EXPECT_EQ(operatorField("VP2VABCD"), "VP2VAB");
  EXPECT_EQ(operatorField(""), "      ");
}

TEST(OperatorFile, AMissingFileIsCreatedEmptyWithABlankOperator) {
  TempDir dir;
  EXPECT_EQ(readLastOperator("FRED.OPR"), "      ");
  EXPECT_TRUE(std::filesystem::exists("FRED.OPR"));
  EXPECT_EQ(dir.read("FRED.OPR"), "");
  EXPECT_EQ(operatorFileName("FRED"), "FRED.OPR");
}

TEST(OperatorFile, NameIsFoundWhateverItsCase) {
  TempDir dir;
  dir.write("fred.opr", "G3ABC 1\r\n");
  EXPECT_EQ(operatorFileName("FRED"), "fred.opr");  // as a FAT medium gives it
  EXPECT_EQ(readLastOperator(operatorFileName("FRED")), "G3ABC ");
  dir.write("FRED.OPR", "");
  EXPECT_EQ(operatorFileName("FRED"), "FRED.OPR");  // two of them: the name as asked
}

TEST(OperatorFile, ChangesAreAppendedOnlyWhenTheOperatorChanges) {
  TempDir dir;
  std::string current = readLastOperator("FRED.OPR");
  std::string error;
  // The current field starts as six blanks, so G3ABCD counts as a change. The call stores it in
  // current, which is why the same operator at QSO 40 succeeds without writing.
  ASSERT_TRUE(noteOperator("FRED.OPR", current, "G3ABCD", 1, error)) << error;
  ASSERT_TRUE(noteOperator("FRED.OPR", current, "G3ABCD", 40, error));
  ASSERT_TRUE(noteOperator("FRED.OPR", current, "VP2VABCD", 127, error));
  EXPECT_EQ(dir.read("FRED.OPR"), "G3ABCD1\r\nVP2VAB127\r\n");

  // After a restart the same operator (given in full) adds no line.
  current = readLastOperator("FRED.OPR");
  EXPECT_EQ(current, "VP2VAB");
  // The comparison is made on the cut field: VP2VABCD becomes VP2VAB, equal to what the file gave
  // back.
  ASSERT_TRUE(noteOperator("FRED.OPR", current, "VP2VABCD", 300, error));
  ASSERT_TRUE(noteOperator("FRED.OPR", current, "K1AA", 1500, error));
  EXPECT_EQ(dir.read("FRED.OPR"), "G3ABCD1\r\nVP2VAB127\r\nK1AA  1500\r\n");

  auto changes = readOperatorChanges("FRED.OPR");
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[1].call, "VP2VAB");
  EXPECT_EQ(changes[1].fromQso, 127);
  EXPECT_EQ(changes[2].call, "K1AA  ");
  EXPECT_EQ(changes[2].fromQso, 1500);
}

TEST(OperatorFile, OddFilesReadWithoutHarm) {
  TempDir dir;
  dir.write("A.OPR", "G3ABC 1\r\n\r\n");
  EXPECT_EQ(readLastOperator("A.OPR"), "G3ABC ");
  // Neither line is regular: AB is shorter than the field and has no number, and the second ends
  // in a bare line feed.
  dir.write("B.OPR", "AB\r\nlongerline5x\n");
  EXPECT_EQ(readLastOperator("B.OPR"), "longer");
  auto changes = readOperatorChanges("B.OPR");
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].call, "AB    ");
  EXPECT_EQ(changes[0].fromQso, 0);
  EXPECT_EQ(changes[1].fromQso, 0);  // "line5x" is no number
  std::string many;
  for (int i = 0; i < 150; ++i) many += "G3ABC " + std::to_string(i) + "\r\n";
  dir.write("C.OPR", many);
  // Reading stops at 100 changes although the file holds 150.
  EXPECT_EQ(readOperatorChanges("C.OPR").size(), 100u);
}

TEST(OperatorFile, AFailedWriteKeepsTheCurrentOperator) {
  std::string current = "G3ABC ";
  std::string error;
  // On Linux this device opens normally but refuses the write. Since current stays as it was, a
  // later call still sees a change to record.
  EXPECT_FALSE(noteOperator("/dev/full", current, "K1AA", 5, error));
  EXPECT_EQ(current, "G3ABC ");
  EXPECT_EQ(error, "No space left on device");
}

// A link in the operator file's place is never followed: neither the empty
// file made at start-up nor an operator change lands elsewhere.
TEST(OperatorFile, ALinkIsNeverFollowed) {
  TempDir dir;
  std::filesystem::create_directory("elsewhere");
  std::filesystem::create_symlink("elsewhere/made", "DANGLE.OPR");
  EXPECT_EQ(readLastOperator("DANGLE.OPR"), "      ");
  // exists() follows links, so it would report the target had the reader created it.
  EXPECT_FALSE(std::filesystem::exists("elsewhere/made"));

  dir.write("elsewhere/kept", "keep\r\n");
  std::filesystem::create_symlink("elsewhere/kept", "LINK.OPR");
  std::string current, error;
  EXPECT_FALSE(noteOperator("LINK.OPR", current, "K1AA", 5, error));
  EXPECT_EQ(error, "it is a symbolic link");
  EXPECT_EQ(dir.read("elsewhere/kept"), "keep\r\n");
}

}  // namespace
}  // namespace qz
