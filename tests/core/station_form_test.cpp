/*
 * Drives the own-station form through typed keys and checks its result, the screen, the form's
 * values and the lines of a real contest file. Hooks stand in for the reference data and the beep,
 * so no country file is needed. Keys and starting values must be in place before run(), because it
 * returns only once the form is left. Reading the lines back closes the contest file.
 */
#include "core/station_form.h"

#include <gtest/gtest.h>

#include "support/test_host.h"

namespace qz {
namespace {

TEST(OwnStation, CallsignNeedsThreeCharactersADigitAndALetter) {
  EXPECT_TRUE(validOwnCall("G3ABC"));
  EXPECT_TRUE(validOwnCall("K1X"));
  EXPECT_FALSE(validOwnCall("GABC"));
  EXPECT_FALSE(validOwnCall("G3"));
  EXPECT_FALSE(validOwnCall("1234"));
}

TEST(OwnStation, IotaReferenceIsPaddedToFiveCharacters) {
  EXPECT_EQ(normaliseOwnIota("EU5"), "EU005");
  EXPECT_EQ(normaliseOwnIota("oc12"), "OC012");
  EXPECT_EQ(normaliseOwnIota("NA106"), "NA106");
  // An empty reference is valid and means no island, unlike nullopt, which means the text was
  // refused.
  EXPECT_EQ(normaliseOwnIota(""), "");
  EXPECT_EQ(normaliseOwnIota("XX005"), std::nullopt);
  EXPECT_EQ(normaliseOwnIota("EU"), std::nullopt);
  EXPECT_EQ(normaliseOwnIota("EU0A5"), std::nullopt);
}

struct Form : ::testing::Test {
  // Declared before file, so the directory exists when T.ALL is created and is destroyed only
  // after file.
  test::TempDir dir;
  test::TestHost host;
  FieldEditorShared editor;
  int insert = 0;
  StationFormHooks hooks;
  StationForm form;
  ContestFile file;
  int beeps = 0;
  std::vector<std::string> lookedUp;

  Form() {
    std::string error;
    EXPECT_TRUE(ContestFile::create("T.ALL", "V1.00", error)) << error;
    EXPECT_TRUE(file.open("T.ALL", error)) << error;
    hooks.loadReference = [] { return true; };
    // Gives the same country for any call and records what was asked, so a test can check the text
    // the form passes on.
    hooks.lookupOwnCall = [this](const std::string& call) {
      lookedUp.push_back(call);
      return OwnCountry{"G", "EU", "EU:G"};
    };
    hooks.errorBeep = [this] { ++beeps; };
  }
  // Drops the error text; a test that needs it calls RunStationForm itself.
  StationFormResult run() {
    std::string error;
    return RunStationForm(host, editor, insert, StationFormColours{}, hooks, form, file, error);
  }
  // Closes the file before reading it by name, so it has to be opened again before another run. An
  // unreadable file gives no lines.
  std::vector<std::string> fileLines() {
    file.close();
    return readLines("T.ALL").value_or(std::vector<std::string>{});
  }
  std::string text(int row, int col, int n) { return host.screen().text(row, col, n); }
};

TEST_F(Form, NewContestFilledInAndWrittenToLinesTwoToTwelve) {
  form.configAddress[0] = "1 Road";
  // One Enter per field: call, name, five address lines, mode, island, S/M and the final question.
  // The first Enter of the address keeps the configured 1 Road.
  host.type("g3abc\r").type("Fred Smith\r").type("\r\r\r\r").type("england\r");
  host.type("cw\r").type("eu5\r").type("s\r").type("\r");
  ASSERT_EQ(run(), StationFormResult::Finished);
  EXPECT_EQ(lookedUp, std::vector<std::string>{"G3ABC"});
  EXPECT_EQ(form.ownCountry.identifier, "G");
  EXPECT_EQ(form.configName, "Fred Smith");
  EXPECT_EQ(form.configAddress[4], "england");  // the configuration keeps it as typed
  std::vector<std::string> lines = fileLines();
  ASSERT_EQ(lines.size(), 12u);
  auto line = [](const std::string& text) { return text + std::string(54 - text.size(), ' '); };
  EXPECT_EQ(lines[1], line("G3ABC"));
  EXPECT_EQ(lines[2], line("Fred Smith"));
  EXPECT_EQ(lines[3], line("1 Road"));
  // Only the last address line is put in capitals; the name and the first address line keep their
  // case.
  EXPECT_EQ(lines[7], line("ENGLAND"));
  EXPECT_EQ(lines[8], line("CW"));
  EXPECT_EQ(lines[9], line("EU005"));
  EXPECT_EQ(lines[10], line(""));
  EXPECT_EQ(lines[11], line("S"));
  EXPECT_EQ(text(11, 65, 5), "EU005");
  EXPECT_EQ(text(19, 60, 19), std::string(19, ' '));  // the question cleared
}

TEST_F(Form, LayoutShowsLabelsValuesAndDots) {
  form.lines.call = "G3ABC";
  form.lines.name = "Name From The File";
  form.configName = "Fred";
  // A failed load ends the form before it reads a key, but after the layout is drawn, so the
  // screen can be checked without typing.
  hooks.loadReference = [] { return false; };
  ASSERT_EQ(run(), StationFormResult::MissingReference);
  EXPECT_EQ(text(8, 5, 8), "Callsign");
  EXPECT_EQ(text(9, 11, 6), "or END");
  EXPECT_EQ(text(8, 20, 12), "G3ABC       ");
  EXPECT_EQ(text(10, 20, 32), "Fred                            ");  // the configured name
  EXPECT_EQ(text(12, 5, 11), "Address   1");
  EXPECT_EQ(text(16, 5, 11), "          5");
  EXPECT_EQ(text(16, 20, 25), std::string(25, '.'));
  EXPECT_EQ(text(8, 48, 14), "SSB, CW, MIXed");
  // The text starts at column 48, which puts the small e of MIXed at column 60.
  EXPECT_EQ(host.screen().cell(8, 60).fg, 7);   // "ed" in the normal colour
  EXPECT_EQ(host.screen().cell(8, 20).fg, 14);  // values in yellow
  EXPECT_EQ(text(8, 67, 3), "...");
  EXPECT_EQ(text(11, 48, 14), "IOTA Reference");
  EXPECT_EQ(text(11, 65, 5), ".....");
  EXPECT_EQ(text(16, 48, 19), "Single/Multi-Op S/M");
  EXPECT_EQ(text(16, 70, 1), ".");
}

TEST_F(Form, InvalidCallsignIsRefusedWithItsMessage) {
  std::vector<std::string> shown;
  // The message is gone by the time the form returns, so a tick handler collects it while the form
  // runs.
  host.setTick([&] {
    if (text(25, 2, 1) != " ") shown.push_back(text(25, 2, 31));
  });
  // Tab skips the editor's own checks, so the form's check is what refuses.
  host.type("GABC\t").type("\b\b\b\bG3\t").type("\b\bQUIT\r");
  ASSERT_EQ(run(), StationFormResult::Quit);
  EXPECT_EQ(beeps, 2);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), "You must enter a valid Callsign");
  EXPECT_EQ(text(25, 1, 52), std::string(52, ' '));
  EXPECT_EQ(fileLines()[1], std::string(54, ' '));  // nothing stored
}

TEST_F(Form, ExistingModeIsNotOfferedAndMissingFlagLeadsToIt) {
  form.lines.call = "G3ABC";
  // With the mode already known the form skips that field, so the keys below contain none for it.
  form.lines.modeCategory = "CW";
  // Tab in the name field: S/M still empty, so the form goes to the island and the flag.
  host.type("\r").type("\t").type("xx005\r").type("\b\b\b\b\b\r").type("m\r").type("\r");
  ASSERT_EQ(run(), StationFormResult::Finished);
  EXPECT_EQ(text(6, 48, 29), "Information below is required");
  EXPECT_EQ(beeps, 2);  // the missing flag, then XX005
  EXPECT_EQ(form.lines.ownIota, "");
  EXPECT_EQ(form.lines.singleMulti, "M");
  std::vector<std::string> lines = fileLines();
  EXPECT_EQ(lines[8].substr(0, 3), "CW ");
  EXPECT_EQ(lines[9], std::string(54, ' '));
}

// The configuration's name and address win; an empty setting (the last run
// never reached END) keeps what the contest file holds instead of blanking it.
TEST_F(Form, NameAndAddressComeFromTheSettingsOrElseFromTheContestFile) {
  form.lines = {"G3ABC", "Old Name", {"Line one", "Line two", "", "", "ENGLAND"}, "CW", "", "", "S"};
  // Only the name is configured; the address settings stay empty, so the two sources can be told
  // apart in the result.
  form.configName = "New Name";
  host.type("\t").type("\r");  // Tab at the callsign: finished, Y
  ASSERT_EQ(run(), StationFormResult::Finished);
  std::vector<std::string> lines = fileLines();
  EXPECT_EQ(lines[2].substr(0, 9), "New Name ");
  EXPECT_EQ(lines[3].substr(0, 9), "Line one ");
  EXPECT_EQ(lines[4].substr(0, 9), "Line two ");
  EXPECT_EQ(lines[7].substr(0, 8), "ENGLAND ");
  EXPECT_EQ(form.configAddress[1], "Line two");  // and the settings keep them from now on
}

TEST_F(Form, FinishedNoGoesBackToTheCallsign) {
  // Call, mode and S/M are all filled, so Tab leads straight to the final question instead of to a
  // missing field.
  form.lines.call = "G3ABC";
  form.lines.modeCategory = "SSB";
  form.lines.singleMulti = "S";
  host.type("\t").type("n\r");               // Tab at the call: Finished ? N
  host.type("\b\b\b\b\bK1XX\t").type("\r");  // new call, Tab, Finished ? Y
  ASSERT_EQ(run(), StationFormResult::Finished);
  EXPECT_EQ(form.lines.call, "K1XX");
  EXPECT_EQ(fileLines()[1].substr(0, 5), "K1XX ");
}

TEST_F(Form, ModeCategoryMustBeSsbCwOrMix) {
  // Seven Enters pass the call, the name and five address lines. The refused xy stays and has to
  // be erased before mix.
  host.type("G3ABC\r\r\r\r\r\r\r").type("xy\r").type("\b\bmix\r").type("\r").type("s\r\r");
  ASSERT_EQ(run(), StationFormResult::Finished);
  EXPECT_EQ(form.lines.modeCategory, "MIX");
  EXPECT_EQ(beeps, 1);
}

TEST_F(Form, StationLinesWithoutTheirBlanksAreNotWrittenOver) {
  // An editor stripped the trailing blanks: line 2 is "G3ABC" and a QSO follows.
  file.close();
  std::string bytes = dir.read("T.ALL").substr(0, 56) + "G3ABC\r\n";
  for (int i = 3; i <= 12; ++i) bytes += "\r\n";
  bytes += "03G4XYZ" + std::string(47, ' ') + "\r\n";
  dir.write("T.ALL", bytes);
  std::string error;
  ASSERT_TRUE(file.open("T.ALL", error));
  host.type("g3abc\r").type("\r\r\r\r\r\r").type("cw\r").type("\r").type("s\r").type("\r");
  EXPECT_EQ(RunStationForm(host, editor, insert, StationFormColours{}, hooks, form, file, error),
            StationFormResult::WriteFailed);
  EXPECT_EQ(error, "line 2 is 5 characters, not 54");
  file.close();
  // The whole file is compared, since a refusal must leave no line partly written.
  EXPECT_EQ(dir.read("T.ALL"), bytes);
}

}  // namespace
}  // namespace qz
