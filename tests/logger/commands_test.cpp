/*
 * Gives command words to the logger and checks what comes back and what changes in the run, the
 * configuration, the files, the sound and the screen. The tests go from the inside out: the word
 * dispatchers on a bare context, then the logging screen, then whole runs from the startup
 * questions on. A word that asks something reads its answer from the same scripted host, so
 * answers are queued before the word is dispatched. When the keys run out the host throws
 * ScriptExhausted, which some tests use to stop at a prompt and read the screen.
 */
#include "logger/commands.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/operator_file.h"
#include "logger/logging_screen_session.h"
#include "logger/setup_questions.h"
#include "logger/startup_parts.h"
#include "logging_fixture.h"
#include "support/test_host.h"

namespace qz {
namespace {

using K = CommandAction::Kind;

// A test host that notes what row 25 shows while the program pauses.
class PauseHost : public test::TestHost {
 public:
  // The row is read before the base class takes over, so it is the text the pause is there to
  // show. Each pause adds one entry, in step with host.pauses.
  void pause(double seconds) override {
    shown.push_back(screen().text(25, 2, 40));
    TestHost::pause(seconds);
  }
  std::vector<std::string> shown;
};

// Pads to the 40 columns that PauseHost notes, so whole rows compare equal. The text may have 40
// characters at most: with more, the unsigned subtraction wraps round to a huge count.
std::string row25(const std::string& text) { return text + std::string(40 - text.size(), ' '); }

// The commands over a run in a temporary directory with its own configuration.
struct Commands {
  test::TempDir dir;
  PauseHost host;
  RunState run;
  bool soundOn = true;
  int insert = 0;
  Configuration config;
  CommandSettings settings;
  // Refers to the members above instead of copying them, so it must stay below them, and a test
  // sees at once what a command did to soundOn, insert and run.
  CommandContext ctx{host, run, soundOn, insert, settings};

  // A CW run on 20 m, which is band 3 in a numbering that goes from 1 for 10 m to 5 for 80 m. The
  // next QSO number, 17, turns up again in the operator file.
  Commands() {
    run.contest = "TEST";
    run.band = 3;
    applyMode(run, "CW");
    run.modeCategory = "CW";
    settings.config = &config;
    ctx.ownCall = "G4ZZZ";
    ctx.nextQso = 17;
  }
  CommandAction word(const std::string& w) { return DispatchWord(ctx, w); }
  size_t tones() { return host.tones.events.size(); }
};

// One row of the table: the run's category and operators, the word, and the result it must leave.
// The band is compared only where a band change is expected and is 0 elsewhere.
struct WordCase {
  std::string category;  // the contest's mode category
  bool multiOp;
  std::string typed;
  K kind;
  int band;          // BandChange
  std::string mode;  // the mode afterwards (the run starts on CW)
};

void PrintTo(const WordCase& c, std::ostream* os) { *os << c.category << " " << c.typed; }

class WordTable : public ::testing::TestWithParam<WordCase> {};

TEST_P(WordTable, ActionAndMode) {
  const WordCase& c = GetParam();
  Commands t;
  t.run.modeCategory = c.category;
  t.run.multiOp = c.multiOp;
  CommandAction a = t.word(c.typed);
  EXPECT_EQ(a.kind, c.kind);
  if (c.kind == K::BandChange) {
    EXPECT_EQ(a.band, c.band);
  }
  EXPECT_EQ(t.run.modeText, c.mode);
  EXPECT_EQ(t.run.modeIndex, c.mode == "SSB" ? 2 : 1);
  EXPECT_EQ(t.run.modeDigit, c.mode == "SSB" ? '1' : '0');
  EXPECT_EQ(t.host.tones.events.size(), 0u) << "the commit loop sounds the refusal of 160 m";
}

// A band is given in metres after B or in MHz before M, so B80 and 35M are both band 5. 7S joins 7
// MHz and SSB: a mixed or multi-operator run goes to band 4 on SSB, while a single operator in a
// CW run gets the band but stays on CW. NotACommand leaves the word to be taken as something else,
// such as a callsign.
INSTANTIATE_TEST_SUITE_P(
    Words, WordTable,
    ::testing::Values(
        WordCase{"CW", false, "21M", K::BandChange, 2, "CW"},
        WordCase{"CW", false, "B28", K::BandChange, 1, "CW"},
        WordCase{"CW", false, "B80", K::BandChange, 5, "CW"},
        WordCase{"CW", false, "35M", K::BandChange, 5, "CW"},
        WordCase{"CW", false, "1M", K::BandRefused, 0, "CW"},
        WordCase{"CW", false, "B160", K::BandRefused, 0, "CW"},
        // Mode and band together: the mode changes unless one operator works one mode.
        WordCase{"MIX", false, "7S", K::BandChange, 4, "SSB"},
        WordCase{"CW", true, "7S", K::BandChange, 4, "SSB"},
        WordCase{"CW", false, "7S", K::BandChange, 4, "CW"},
        WordCase{"MIX", false, "10C", K::BandChange, 1, "CW"},
        WordCase{"MIX", false, "160S", K::NewEntry, 0, "CW"},
        // The mode alone switches only in a mixed-mode run.
        WordCase{"CW", false, "S", K::NewEntry, 0, "CW"},
        WordCase{"MIX", false, "S", K::Redraw, 0, "SSB"},
        WordCase{"SSB", true, "SSB", K::Redraw, 0, "SSB"},
        WordCase{"MIX", false, "RTTY", K::NewEntry, 0, "CW"},
        WordCase{"MIX", false, "FM", K::NewEntry, 0, "CW"},
        WordCase{"CW", false, "B", K::SetupQuestions, 0, "CW"},
        WordCase{"CW", false, "MODE", K::SetupQuestions, 0, "CW"},
        WordCase{"CW", false, "QUIT", K::EndRun, 0, "CW"},
        WordCase{"CW", false, "D", K::CommandShell, 0, "CW"},
        WordCase{"CW", false, "OFF", K::DateQuestion, 0, "CW"},
        WordCase{"CW", false, "SPLITLOG", K::NewEntry, 0, "CW"},
        WordCase{"CW", false, "CHECK", K::NewEntry, 0, "CW"},
        WordCase{"CW", false, "KEYCAPS", K::NewEntry, 0, "CW"},
        WordCase{"CW", false, "SWAP", K::NewEntry, 0, "CW"},
        WordCase{"CW", false, "H", K::NewEntry, 0, "CW"},
        // A word beginning with OPR is the operator command, which a single
        // operator does not have: no callsign either.
        WordCase{"CW", false, "OPRG3ABC", K::NewEntry, 0, "CW"},
        WordCase{"CW", false, "OP4K", K::NotACommand, 0, "CW"},
        WordCase{"CW", false, "G3ABC", K::NotACommand, 0, "CW"},
        WordCase{"CW", false, "B20X", K::NotACommand, 0, "CW"}),
    [](const auto& info) {
      // Two rows type 7S in a CW run, so the operators go into the name as well: test names must
      // be unique and hold only letters, digits and underscores.
      return info.param.category + (info.param.multiOp ? "multi" : "") + "_" + info.param.typed;
    });

TEST(Commands, ModeSwitchGivesTheModesReport) {
  Commands t;
  t.run.modeCategory = "MIX";
  // The command field gives the full name of the mode whichever form was typed, so C comes back as
  // CW.
  EXPECT_EQ(t.word("SSB").command, "SSB");
  EXPECT_EQ(t.run.defaultReport, "59");
  EXPECT_EQ(t.word("C").command, "CW");
  EXPECT_EQ(t.run.defaultReport, "599");
}

TEST(Commands, OwnCallIsRefusedWhateverItsSuffix) {
  Commands t;
  // Neither the filling spaces nor a part before or after the slash may count: G4ZZZ/P and
  // EA8/G4ZZZ are both the own call, G4ZZY is not.
  t.ctx.ownCall = "G4ZZZ       ";  // as line 2 holds it
  CommandAction a = t.word("G4ZZZ/P");
  EXPECT_EQ(a.kind, K::Refused);
  EXPECT_EQ(t.host.shown, std::vector<std::string>{row25("No points for working yourself!")});
  EXPECT_EQ(t.host.pauses, std::vector<double>{3});
  EXPECT_GT(t.tones(), 0u);
  EXPECT_EQ(t.word("EA8/G4ZZZ").kind, K::Refused);
  EXPECT_EQ(t.word("G4ZZY").kind, K::NotACommand);
  // With no own call nothing is refused; an empty call must not match every word.
  t.ctx.ownCall.clear();
  EXPECT_EQ(t.word("G4ZZZ").kind, K::NotACommand);
}

TEST(Commands, SoundOnBeepsOnceSoundOffIsSilent) {
  Commands t;
  t.soundOn = false;
  EXPECT_EQ(t.word("SOUND").kind, K::NewEntry);
  EXPECT_TRUE(t.soundOn);
  EXPECT_TRUE(t.config.sound);
  const size_t afterSound = t.tones();
  EXPECT_GT(afterSound, 0u);
  EXPECT_EQ(t.word("NOSOUND").kind, K::NewEntry);
  EXPECT_FALSE(t.soundOn);
  EXPECT_FALSE(t.config.sound);
  EXPECT_EQ(t.tones(), afterSound);
}

TEST(Commands, SwitchesOfLockRealTimeAndReports) {
  Commands t;
  EXPECT_EQ(t.word("UNLOCK").kind, K::NewEntry);
  EXPECT_FALSE(t.config.lock);
  t.word("LOCK");
  EXPECT_TRUE(t.config.lock);

  EXPECT_EQ(t.word("OFFLINE").kind, K::DateQuestion);
  EXPECT_FALSE(t.run.realTime);
  EXPECT_EQ(t.word("ON").kind, K::Redraw);
  EXPECT_TRUE(t.run.realTime);

  EXPECT_EQ(t.word("RST").kind, K::Redraw);
  EXPECT_EQ(t.run.rstAlways, 'N');
  t.word("RST");
  EXPECT_EQ(t.run.rstAlways, 'Y');
}

TEST(Commands, RandomShowsTheSentReportAndGivesBackTheFixedLayout) {
  Commands t;
  ASSERT_EQ(t.run.rstAlways, 'Y');
  // The generator needs the sent report on the screen, so RANDOM sets rstAlways to N and keeps the
  // earlier Y in savedRstAlways. The second RANDOM gives that back.
  CommandAction a = t.word("RANDOM");
  EXPECT_EQ(a.kind, K::Redraw);
  EXPECT_TRUE(t.run.randomRst);
  EXPECT_EQ(t.run.rstAlways, 'N');
  t.word("RANDOM");
  EXPECT_FALSE(t.run.randomRst);
  EXPECT_EQ(t.run.rstAlways, 'Y');
  EXPECT_EQ(t.host.shown,
            (std::vector<std::string>{row25(" Random RST ON "), row25(" Random RST OFF ")}));
  EXPECT_EQ(t.host.pauses, (std::vector<double>{2, 2}));

  // A run already showing the sent report keeps it after the generator.
  t.run.rstAlways = 'N';
  t.word("RANDOM");
  // Here N was saved, so N comes back: switching off has to restore the saved value and not simply
  // set Y.
  t.word("RANDOM");
  EXPECT_EQ(t.run.rstAlways, 'N');
}

TEST(Commands, TheEndOfTheRunRestoresOnlyWhatTheGeneratorStillHolds) {
  Commands t;
  t.word("RANDOM");
  // savedRstAlways counts only while randomWasOn is true. Switching the generator off clears the
  // flag, so the N that RST chooses below is not overwritten with the old Y when the run ends.
  EXPECT_TRUE(t.run.randomWasOn);
  EXPECT_EQ(t.run.savedRstAlways, 'Y');

  // Switched off again, and the operator then chose the other style: it stands.
  t.word("RANDOM");
  t.word("RST");
  EXPECT_EQ(t.run.rstAlways, 'N');
  EXPECT_FALSE(t.run.randomWasOn);
}

TEST(Commands, ResetWritesTheDefaultsAndKeepsMessagesNameAndAddress) {
  Commands t;
  t.config.speed = 35;
  t.config.cwPort = 2;
  t.config.radio = "FT990";
  t.config.lock = false;
  t.config.colours.window = 3;
  t.config.name = "Ann";
  t.config.address[0] = "1 High Street";
  t.config.messages[0] = "CQ TEST";
  t.soundOn = false;
  t.insert = 1;
  t.run.rstAlways = 'N';

  CommandAction a = t.word("CONFIG");
  EXPECT_EQ(a.kind, K::FullRedraw);
  EXPECT_EQ(a.command, "RESET");
  const std::string file = t.dir.read(kConfigurationFile);
  // Each line is searched for with its CR LF, so a value that only begins right, such as 280 for
  // 28, does not pass.
  for (const char* line :
       {"MSG1=CQ TEST\r\n", "QZ_NAME     =Ann\r\n", "QZ_ADD1     =1 High Street\r\n",
        "QZ_SPEED    =28\r\n", "QZ_COMPORT  =0\r\n", "QZ_RADIO    =\r\n", "QZ_LOCK     =1\r\n",
        "QZ_SOUND    =1\r\n", "QZ_RST      =Y\r\n", "QZ_WINCLR   =1\r\n", "QZ_BKCLR    =4\r\n"})
    EXPECT_NE(file.find(line), std::string::npos) << line;
  // RESET changes the run in progress as well as the file: the sound, the insert state and the
  // report style take their defaults at once.
  EXPECT_TRUE(t.soundOn);
  EXPECT_EQ(t.insert, 0);
  EXPECT_EQ(t.run.rstAlways, 'Y');
  EXPECT_EQ(t.host.screen().palette0(), 32);
  EXPECT_TRUE(t.host.pauses.empty());
}

TEST(Commands, ResetWhileTheGeneratorRunsKeepsItsSentReport) {
  Commands t;
  t.run.rstAlways = 'N';
  t.word("RANDOM");
  // The generator still needs N, so RESET leaves rstAlways alone and puts the default Y into the
  // saved value. The RANDOM that follows switches the generator off and brings out that Y, not the
  // N the run began with.
  t.word("RESET");
  EXPECT_EQ(t.run.rstAlways, 'N');
  t.word("RANDOM");
  EXPECT_EQ(t.run.rstAlways, 'Y');
}

TEST(Commands, ResetThatCannotWriteSaysSo) {
  Commands t;
  std::filesystem::create_directory(kConfigurationFile);  // in the way of the file
  t.word("RESET");
  ASSERT_EQ(t.host.shown.size(), 1u);
  EXPECT_EQ(t.host.shown[0].substr(0, 27), "Cannot write QZCONFIG.TXT -");
  EXPECT_GT(t.tones(), 0u);
  EXPECT_EQ(t.host.pauses, std::vector<double>{3});
}

TEST(Commands, NewOperatorNeedsThreeCharactersAndIsRecordedOnce) {
  Commands t;
  t.run.multiOp = true;
  // The two characters of ab are refused with a message and the question is put again, which g3abc
  // answers. OPR asks only in a multi-operator run, so multiOp must be set first.
  t.host.type("ab\r").type("g3abc\r");
  EXPECT_EQ(t.word("OPR").kind, K::NewEntry);
  EXPECT_EQ(t.host.pauses, std::vector<double>{5});
  EXPECT_EQ(t.host.shown, std::vector<std::string>{row25("You must enter a Callsign")});
  EXPECT_GT(t.tones(), 0u);
  // The number beside the call is ctx.nextQso, the first QSO the new operator will log.
  EXPECT_EQ(t.dir.read("TEST.OPR"), "G3ABC 17\r\n");
  EXPECT_EQ(t.run.currentOperator, "G3ABC ");
  EXPECT_EQ(t.host.screen().text(25, 1, 70), std::string(70, ' '));

  // The same operator again adds nothing; a word beginning with OPR asks too.
  t.host.type("G3ABC\r");
  t.word("OPRX");
  EXPECT_EQ(t.dir.read("TEST.OPR"), "G3ABC 17\r\n");
}

TEST(Commands, NewOperatorPromptAndRefusalOnTheMessageLine) {
  Commands t;
  t.run.multiOp = true;
  // The file is there before the word, and the test sets no current operator: the file's last line
  // has to supply it, or G4AAA would be written twice.
  t.dir.write("TEST.OPR", "G4AAA 1\r\n");
  t.host.type("x\r").type("G4AAA\r");
  t.word("OPR");
  EXPECT_EQ(t.dir.read("TEST.OPR"), "G4AAA 1\r\n") << "the operator of the file is current";
  t.host.type("M0XYZ\r");
  t.ctx.nextQso = 230;
  t.word("OPR");
  EXPECT_EQ(t.dir.read("TEST.OPR"), "G4AAA 1\r\nM0XYZ 230\r\n");
}

TEST(Commands, NewOperatorAsksAtTheMessageLine) {
  Commands t;
  t.run.multiOp = true;
  // With no keys queued, the question stops the test at the prompt, which stays on row 25 to be
  // read.
  EXPECT_THROW(t.word("OPR"), test::ScriptExhausted);
  EXPECT_EQ(t.host.screen().text(25, 2, 16), "New Operator ?  ");
}

struct TimeCase {
  std::string typed;
  K kind;
  int band;
};

void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.typed; }

class TimeWords : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeWords, OnlyTheLongFormsAct) {
  Commands t;
  t.run.realTime = false;
  CommandAction a = DispatchTimeWord(t.ctx, GetParam().typed);
  EXPECT_EQ(a.kind, GetParam().kind);
  EXPECT_EQ(a.band, GetParam().band);
  EXPECT_EQ(t.run.realTime, GetParam().typed == "ONLINE");
}

// DispatchWord acts on B, QUIT and ON, while here they only give a new entry and the full forms
// BAND, END and ONLINE act. Band words such as B20 work in both.
INSTANTIATE_TEST_SUITE_P(
    Prompt, TimeWords,
    ::testing::Values(TimeCase{"BAND", K::SetupQuestions, 0}, TimeCase{"B", K::NewEntry, 0},
                      TimeCase{"END", K::EndRun, 0}, TimeCase{"E", K::NewEntry, 0},
                      TimeCase{"QUIT", K::NewEntry, 0}, TimeCase{"Q", K::NewEntry, 0},
                      TimeCase{"ONLINE", K::Redraw, 0}, TimeCase{"ON", K::NewEntry, 0},
                      TimeCase{"ARRL", K::NewEntry, 0}, TimeCase{"B20", K::BandChange, 3},
                      TimeCase{"B160", K::BandRefused, 0}),
    [](const auto& info) { return info.param.typed; });

// The commands as the logging screen reaches them.
struct OnScreen : test::LoggingScreenFixture {
  OnScreen() { ctx.own = {"G4ZZZ", "", "EU:G"}; }
  void type(const std::string& keys) { runOut(keys); }
};

TEST(CommandsOnTheLoggingScreen, BandWordChangesTheBandOnTheEntryLine) {
  OnScreen t;
  t.type("21m\r");
  EXPECT_EQ(t.run.band, 2);
  EXPECT_EQ(t.host.screen().text(23, 1, 4), " 15m");
}

TEST(CommandsOnTheLoggingScreen, RandomOpensTheSentReportColumnAndCloses) {
  OnScreen t;
  t.type("random\r");
  EXPECT_EQ(t.host.screen().text(14, 27, 10), "RST Out In");
  t.type("random\r");
  EXPECT_EQ(t.host.screen().text(14, 27, 13), "    RST  Srl ");
}

TEST(CommandsOnTheLoggingScreen, OwnCallLeavesTheLogEmpty) {
  OnScreen t;
  t.type("g4zzz/p\r");
  EXPECT_EQ(t.log.count(), 0);
  EXPECT_EQ(t.host.screen().text(25, 2, 31), "No points for working yourself!");
  EXPECT_EQ(t.host.screen().text(23, 18, 12).find("G4ZZZ"), std::string::npos)
      << "the field opens again cleared";
}

TEST(CommandsOnTheLoggingScreen, TheResultsTheCommitLoopPerforms) {
  OnScreen t;
  auto word = [&](const std::string& w) {
    CommandRequest r;
    r.word = w;
    return DispatchCommand(t.ctx, r);
  };
  struct Case {
    std::string typed;
    CommandResult::Kind kind;
    std::string loopCommand;
  };
  // The loop gets one name for a command whichever form was typed: 7M becomes B40 and OFF becomes
  // OFFLINE. A refused 160 m word goes to the loop too, which sounds the refusal. All rows share
  // one screen, and RESET switches the sound on, so NOSOUND has to come after it for the check of
  // soundOn below.
  for (const Case& c :
       {Case{"7M", CommandResult::ToLoop, "B40"}, Case{"1M", CommandResult::ToLoop, "B160"},
        Case{"MODE", CommandResult::ToLoop, "BAND"}, Case{"OFF", CommandResult::ToLoop, "OFFLINE"},
        Case{"D", CommandResult::ToLoop, "DOS"}, Case{"RESET", CommandResult::ToLoop, "RESET"},
        Case{"QUIT", CommandResult::EndRun, ""}, Case{"NOSOUND", CommandResult::NewEntry, ""},
        Case{"G3ABC", CommandResult::NotACommand, ""},
        Case{"G4ZZZ", CommandResult::ReopenField, ""}}) {
    CommandResult r = word(c.typed);
    EXPECT_EQ(r.kind, c.kind) << c.typed;
    EXPECT_EQ(r.loopCommand, c.loopCommand) << c.typed;
    EXPECT_EQ(r.fieldText, "") << c.typed;
  }
  EXPECT_FALSE(t.ctx.soundOn);
  EXPECT_FALSE(t.run.realTime);
  EXPECT_EQ(t.host.shellRuns, 1);
  EXPECT_TRUE(t.file.isOpen()) << "the contest file is open again after the shell";
}

TEST(CommandsOnTheLoggingScreen, OfflineAsksTheDate) {
  OnScreen t;
  int asked = 0;
  // The date is asked inside the dispatch, before the loop is handed OFFLINE.
  t.ctx.askLogDate = [&] { ++asked; };
  CommandRequest r;
  r.word = "OFFLINE";
  EXPECT_EQ(DispatchCommand(t.ctx, r).loopCommand, "OFFLINE");
  EXPECT_EQ(asked, 1);
}

// RESET in a whole run writes the file with what the station form holds.
TEST(CommandsInTheRun, ResetWritesTheDefaultsWithTheStationFormsName) {
  test::TempDir dir;
  test::TestHost host;
  // Three values off their defaults and no name, so Fred can come only from the station form.
  dir.write(kConfigurationFile, "QZ_SPEED=35\r\nQZ_SOUND=0\r\nQZ_RIGPORT=2\r\n");
  LoggingLoop loop;
  // The keys answer the questions in order, so a question added, dropped or moved at startup
  // shifts every later answer. The radio question comes up with the rig port set in the file; the
  // colour test below sets none and has no answer for it.
  host.type("iota26\r").type(" ");
  host.type("g3abc\rFred\r\r\r\r\r\rcw\reu5\rs\r\r");  // the station form
  host.type("14\r\r\r\r");  // band, CW port, rig port 2, keyer
  host.type("none\r");    // the radio question
  host.type("\r\r");      // report style, real time
  host.type("config\r");
  // No END is typed, so the run stops when the keys are used up, after RESET has written the file.
  EXPECT_THROW(RunLogger(host, "", StandardStartupParts(), loop), test::ScriptExhausted);
  const std::string file = dir.read(kConfigurationFile);
  for (const char* line :
       {"QZ_NAME     =Fred\r\n", "QZ_SPEED    =28\r\n", "QZ_RIGPORT  =0\r\n", "QZ_SOUND    =1\r\n"})
    EXPECT_NE(file.find(line), std::string::npos) << line;
}


// After RESET the logging screen is drawn again in the default colours.
TEST(CommandsInTheRun, ResetRedrawsInTheDefaultColours) {
  test::TempDir dir;
  test::TestHost host;
  dir.write(kConfigurationFile, "QZ_WINCLR=3\r\n");
  LoggingLoop loop;
  host.type("iota26\r").type(" ");
  host.type("g3abc\rFred\r\r\r\r\r\rcw\reu5\rs\r\r");
  host.type("14\r\r\r\r\r\r");
  EXPECT_THROW(RunLogger(host, "", StandardStartupParts(), loop), test::ScriptExhausted);
  // Shows that the file's colour was in use, without which the 1 found after RESET would prove
  // nothing.
  EXPECT_EQ(host.screen().cell(2, 2).bg, 3);  // the score window in the file's colour

  // The same start in a fresh directory, so that nothing the first run wrote can change the
  // questions or the colours.
  test::TempDir again;
  test::TestHost host2;
  again.write(kConfigurationFile, "QZ_WINCLR=3\r\n");
  host2.type("iota26\r").type(" ");
  host2.type("g3abc\rFred\r\r\r\r\r\rcw\reu5\rs\r\r");
  host2.type("14\r\r\r\r\r\r").type("reset\r");
  EXPECT_THROW(RunLogger(host2, "", StandardStartupParts(), loop), test::ScriptExhausted);
  EXPECT_EQ(host2.screen().cell(2, 2).bg, 1);  // the default window colour
}

}  // namespace
}  // namespace qz
