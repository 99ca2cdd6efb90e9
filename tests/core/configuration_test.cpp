#include "core/configuration.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "core/contest_file.h"
#include "support/faulty_files.h"
#include "support/test_host.h"

namespace qz {
namespace {

using test::TempDir;
using test::TestHost;

// The value written for key, as the file shows it.
std::string writtenValue(const Configuration& c, const std::string& key) {
  std::string text = formatConfiguration(c);
  std::string padded = key + std::string(key.size() < 12 ? 12 - key.size() : 0, ' ') + "=";
  size_t at = text.find("\n" + padded);
  if (at == std::string::npos) return "<missing>";
  at += 1 + padded.size();
  return text.substr(at, text.find("\r\n", at) - at);
}

const char* const kDefaultFile =
    "MSG1=TEST #R  #R TEST\r\n"
    "MSG2=#C #T #S#E\r\n"
    "MSG3=#T #S\r\n"
    "MSG4=#T #P\r\n"
    "MSG5=TU\r\n"
    "MSG6=#R\r\n"
    "MSG7=QRL?\r\n"
    "MSG8=?\r\n"
    "MSG9=#S\r\n"
    "QZ_NAME     =\r\n"
    "QZ_ADD1     =\r\n"
    "QZ_ADD2     =\r\n"
    "QZ_ADD3     =\r\n"
    "QZ_ADD4     =\r\n"
    "QZ_ADD5     =\r\n"
    "QZ_LCTR     =\r\n"
    "QZ_SPEED    =28\r\n"
    "QZ_WEIGHT   =50\r\n"
    "QZ_KEYCAL   =0\r\n"
    "QZ_COMPORT  =0\r\n"
    "QZ_RIGPORT  =0\r\n"
    "QZ_RADIO    =\r\n"
    "QZ_STEPFREQ =0\r\n"
    "QZ_DATABITS =8\r\n"
    "QZ_STOPBITS =2\r\n"
    "QZ_PARITY   =N\r\n"
    "QZ_BPS      =4800\r\n"
    "QZ_AUTO     =1\r\n"
    "QZ_RATE     =0\r\n"
    "QZ_MODE     =0\r\n"
    "QZ_LOCK     =1\r\n"
    "QZ_SOUND    =1\r\n"
    "QZ_RST      =Y\r\n"
    "QZ_AUDIT    =0\r\n"
    "QZ_CWTEST   =0\r\n"
    "QZ_CWZERO   =0\r\n"
    "QZ_WINCLR   =1\r\n"
    "QZ_BKCLR    =4\r\n"
    "QZ_LOGCLR   =11\r\n"
    "QZ_QSOCLR   =14\r\n"
    "QZ_TTLCLR   =4\r\n"
    "QZ_COM1     =/dev/ttyS0\r\n"
    "QZ_COM2     =/dev/ttyS1\r\n"
    "QZ_COM3     =/dev/ttyS2\r\n"
    "QZ_COM4     =/dev/ttyS3\r\n"
    "QZ_PRINTER  =lp\r\n"
    "QZ_DRIVEA   =~/backup\r\n"
    "QZ_SOUNDDEV =auto\r\n"
    "QZ_KEYER    =\r\n"
    "QZ_CWDAEMON =localhost:6789\r\n"
    "QZ_VOICE    =\r\n"
    "QZ_VOICEPTT =RTS\r\n"
    "QZ_CLUSTER  =\r\n"
    "QZ_CLUSTERCALL=\r\n"
    "QZ_SPOTAGE  =30\r\n";

TEST(Configuration, AMissingFileGivesTheDefaultsQuietly) {
  TempDir dir;
  TestHost host;
  Configuration c = readConfiguration(host, false);
  EXPECT_EQ(formatConfiguration(c), kDefaultFile);
  // The file holds a background number from 0 to 7 and the setting holds eight times that: the
  // default 4 becomes 32.
  EXPECT_EQ(c.colours.backgroundPalette, 32);
  EXPECT_TRUE(host.pauses.empty());
  // No file is no fault, so the row that announces faulty lines must stay blank.
  EXPECT_EQ(host.screen().text(25, 1, 10), std::string(10, ' '));
}

TEST(Configuration, OneSpeedLineChangesOnlyTheSpeed) {
  Configuration c = parseConfiguration({"QZ_SPEED  =  35  "}, false);
  EXPECT_EQ(c.speed, 35);
  // Comparing the formatted texts covers the written settings in one go; a speed line that
  // disturbed a second setting would show here.
  Configuration expected;
  expected.speed = 35;
  EXPECT_EQ(formatConfiguration(c), formatConfiguration(expected));
}

TEST(Configuration, AcceptedAndRefusedValues) {
  struct Case {
    std::string line;
    std::string key;
    std::string written;  // the value afterwards
  };
  const std::vector<Case> cases = {
      {"QZ_SPEED=150", "QZ_SPEED", "28"},
      {"QZ_SPEED=0", "QZ_SPEED", "28"},
      {"QZ_SPEED=99", "QZ_SPEED", "99"},
      {"QZ_SPEED=35wpm", "QZ_SPEED", "35"},
      {"QZ_SPEED=35.9", "QZ_SPEED", "35"},
      {"QZ_SPEED=fast", "QZ_SPEED", "28"},  // no digits: 0, refused
      {"QZ_WEIGHT=29", "QZ_WEIGHT", "50"},
      {"QZ_WEIGHT=30", "QZ_WEIGHT", "30"},
      {"QZ_WEIGHT=80", "QZ_WEIGHT", "80"},
      {"QZ_WEIGHT=81", "QZ_WEIGHT", "50"},
      {"QZ_KEYCAL=1234.5", "QZ_KEYCAL", "1234.5"},
      {"QZ_KEYCAL=-3", "QZ_KEYCAL", "-3"},
      {"QZ_COMPORT=4", "QZ_COMPORT", "4"},
      {"QZ_COMPORT=5", "QZ_COMPORT", "0"},
      {"QZ_COMPORT=-1", "QZ_COMPORT", "0"},
      {"QZ_RIGPORT=2", "QZ_RIGPORT", "2"},
      {"QZ_RADIO=FT1000", "QZ_RADIO", "FT1000"},
      {"QZ_STEPFREQ=1000", "QZ_STEPFREQ", "1000"},
      {"QZ_STEPFREQ=1001", "QZ_STEPFREQ", "0"},
      {"QZ_DATABITS=7", "QZ_DATABITS", "7"},
      {"QZ_DATABITS=6", "QZ_DATABITS", "8"},
      {"QZ_STOPBITS=1", "QZ_STOPBITS", "1"},
      {"QZ_STOPBITS=3", "QZ_STOPBITS", "2"},
      {"QZ_PARITY=E", "QZ_PARITY", "E"},
      {"QZ_PARITY=O", "QZ_PARITY", "O"},
      {"QZ_PARITY=X", "QZ_PARITY", "N"},
      {"QZ_PARITY= E", "QZ_PARITY", "N"},  // a letter must follow "=" directly
      {"QZ_BPS=9600", "QZ_BPS", "9600"},
      {"QZ_BPS=1200", "QZ_BPS", "1200"},
      {"QZ_BPS=19200", "QZ_BPS", "4800"},
      {"QZ_AUTO=2", "QZ_AUTO", "2"},
      {"QZ_AUTO=3", "QZ_AUTO", "1"},
      {"QZ_RATE=1", "QZ_RATE", "1"},
      {"QZ_RATE=2", "QZ_RATE", "0"},
      {"QZ_MODE=1", "QZ_MODE", "1"},
      {"QZ_LOCK=0", "QZ_LOCK", "0"},
      {"QZ_SOUND=0", "QZ_SOUND", "0"},
      {"QZ_RST=N", "QZ_RST", "N"},
      {"QZ_RST=YES", "QZ_RST", "Y"},
      {"QZ_AUDIT=1", "QZ_AUDIT", "1"},
      {"QZ_CWTEST=1", "QZ_CWTEST", "1"},
      {"QZ_CWZERO=T", "QZ_CWZERO", "T"},
      {"QZ_CWZERO=O", "QZ_CWZERO", "O"},
      {"QZ_CWZERO=X", "QZ_CWZERO", "0"},
      {"QZ_WINCLR=7", "QZ_WINCLR", "7"},
      {"QZ_WINCLR=8", "QZ_WINCLR", "1"},
      {"QZ_BKCLR=0", "QZ_BKCLR", "0"},
      {"QZ_BKCLR=8", "QZ_BKCLR", "4"},
      {"QZ_LOGCLR=15", "QZ_LOGCLR", "15"},
      {"QZ_LOGCLR=16", "QZ_LOGCLR", "11"},
      {"QZ_QSOCLR=0", "QZ_QSOCLR", "0"},
      {"QZ_TTLCLR=12", "QZ_TTLCLR", "12"},
      {"QZ_NAME=Fred Bloggs   ", "QZ_NAME", "Fred Bloggs"},
      {"QZ_ADD3=  Flat 2", "QZ_ADD3", "  Flat 2"},
      {"QZ_LCTR=   ", "QZ_LCTR", ""},
      {"qz_speed=35", "QZ_SPEED", "28"},  // key names match exactly
      {" QZ_SPEED=35", "QZ_SPEED", "28"},
      {"QZ_SPEED", "QZ_SPEED", "28"},
      {"QZ_SPEED=", "QZ_SPEED", "28"},
      {"QZ_COM2=/dev/ttyUSB0", "QZ_COM2", "/dev/ttyUSB0"},
      {"QZ_COM2=ttyUSB0", "QZ_COM2", "/dev/ttyS1"},
      {"QZ_PRINTER=lpr -P office", "QZ_PRINTER", "lpr -P office"},
      {"QZ_PRINTER=/dev/null", "QZ_PRINTER", "/dev/null"},
      {"QZ_PRINTER=lp; rm -rf ~", "QZ_PRINTER", "lp"},
      {"QZ_PRINTER=$(reboot)", "QZ_PRINTER", "lp"},
      {"QZ_PRINTER=-oops", "QZ_PRINTER", "lp"},
      {"QZ_DRIVEA=/media/usb", "QZ_DRIVEA", "/media/usb"},
      {"QZ_DRIVEA=backup", "QZ_DRIVEA", "~/backup"},
      {"QZ_SOUNDDEV=speaker", "QZ_SOUNDDEV", "speaker"},
      {"QZ_SOUNDDEV=wav:/tmp/cw.wav", "QZ_SOUNDDEV", "auto"},  // a file is no device
      {"QZ_SOUNDDEV=wav:NAME.ALL", "QZ_SOUNDDEV", "auto"},
      {"QZ_SOUNDDEV=wav:", "QZ_SOUNDDEV", "auto"},
      {"QZ_SOUNDDEV=loud", "QZ_SOUNDDEV", "auto"},
      {"QZ_KEYER=CWDAEMON", "QZ_KEYER", "CWDAEMON"},
      {"QZ_KEYER=WINKEYER", "QZ_KEYER", "WINKEYER"},
      {"QZ_KEYER=cwdaemon", "QZ_KEYER", ""},  // the words are upper case
      {"QZ_KEYER=PARALLEL", "QZ_KEYER", ""},
      {"QZ_CWDAEMON=shack-pc:6790", "QZ_CWDAEMON", "shack-pc:6790"},
      {"QZ_CWDAEMON=[::1]:6789", "QZ_CWDAEMON", "[::1]:6789"},
      {"QZ_CWDAEMON=localhost", "QZ_CWDAEMON", "localhost:6789"},  // no port
      {"QZ_CWDAEMON=localhost:70000", "QZ_CWDAEMON", "localhost:6789"},
      {"QZ_CWDAEMON=host;reboot:6789", "QZ_CWDAEMON", "localhost:6789"},
      {"QZ_VOICE=/srv/voice", "QZ_VOICE", "/srv/voice"},
      {"QZ_VOICE=voice", "QZ_VOICE", ""},  // only a whole path
      {"QZ_VOICEPTT=HAMLIB", "QZ_VOICEPTT", "HAMLIB"},
      {"QZ_VOICEPTT=DTR", "QZ_VOICEPTT", "RTS"},
      {"QZ_CLUSTER=dxc.example.org:7300", "QZ_CLUSTER", "dxc.example.org:7300"},
      {"QZ_CLUSTER=127.0.0.1:23", "QZ_CLUSTER", "127.0.0.1:23"},
      {"QZ_CLUSTER=dxc.example.org", "QZ_CLUSTER", ""},  // no port
      {"QZ_CLUSTER=host;reboot:23", "QZ_CLUSTER", ""},
      {"QZ_CLUSTER=-oProxy:23", "QZ_CLUSTER", ""},
      {"QZ_CLUSTERCALL=ZZ9ZZ-2", "QZ_CLUSTERCALL", "ZZ9ZZ-2"},
      {"QZ_CLUSTERCALL=ZZ9ZZ SH/DX", "QZ_CLUSTERCALL", ""},
      {"QZ_SPOTAGE=15", "QZ_SPOTAGE", "15"},
      {"QZ_SPOTAGE=0", "QZ_SPOTAGE", "30"},
      {"QZ_SPOTAGE=1441", "QZ_SPOTAGE", "30"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> faulty;
    Configuration config = parseConfiguration({c.line}, false, &faulty);
    EXPECT_EQ(writtenValue(config, c.key), c.written) << c.line;
    EXPECT_TRUE(faulty.empty()) << c.line;
  }
}

TEST(Configuration, DataBitsAndStopBitsAreIndependent) {
  Configuration c = parseConfiguration({"QZ_DATABITS=7"}, false);
  EXPECT_EQ(c.dataBits, 7);
  EXPECT_EQ(c.stopBits, 2);
  // A second parse starts from the defaults again, so the 7 data bits of the first one are gone
  // and 8 is back.
  c = parseConfiguration({"QZ_STOPBITS=1"}, false);
  EXPECT_EQ(c.dataBits, 8);
  EXPECT_EQ(c.stopBits, 1);
}

TEST(Configuration, FaultyLinesAreShownOneSecondEachAndSkipped) {
  TempDir dir;
  dir.write("QZCONFIG.TXT",
            "QZ_SPEED=99999\r\nQZ_WEIGHT=40\r\nQZ_KEYCAL=1E39\r\nQZ_BPS=99999999999999999999\r\n");
  TestHost host;
  Configuration c = readConfiguration(host, false);
  EXPECT_EQ(c.speed, 28);
  // The good line between two faulty ones must still take effect; a reader that stopped at the
  // first fault would leave the weight at 50.
  EXPECT_EQ(c.weight, 40);
  // 1E39 is beyond the largest float, about 3.4E38, so the default 0 stays.
  EXPECT_EQ(c.keyCal, 0);
  EXPECT_EQ(c.bps, 4800);
  EXPECT_EQ(host.pauses, (std::vector<double>{1, 1, 1}));
  // The last message is still on the line; a shorter one covers a longer one.
  EXPECT_EQ(host.screen().text(25, 2, 36), "ERROR 3 *QZ_BPS=99999999999999999999");
  // The message fills columns 2 to 37: 9 characters of "ERROR 3 *" and 27 of the line itself. The
  // 3 counts faulty lines, as QZ_BPS stands fourth in the file.
  EXPECT_EQ(host.screen().text(25, 38, 30), std::string(30, ' '));

  std::vector<std::string> faulty;
  // 32767 is the largest signed 16-bit number and is not listed; 99999 and -40000 lie outside that
  // range and are.
  parseConfiguration({"QZ_SPEED=99999", "QZ_SPEED=-40000", "QZ_SPEED=32767"}, false, &faulty);
  EXPECT_EQ(faulty, (std::vector<std::string>{"QZ_SPEED=99999", "QZ_SPEED=-40000"}));
}

TEST(Configuration, MessageLines) {
  Configuration c = parseConfiguration({"MSG3=", "MSG12=CQ", "MSG1= CQ TEST  ", "MSG10=ten",
                                        "MSG 2=spaced", "MSG100=no", "MSG=none", "MSGX=none"},
                                       false);
  EXPECT_EQ(c.messages[2], "#T #S");       // nothing after "=": kept
  EXPECT_EQ(c.messages[0], " CQ TEST  ");  // not trimmed
  // A blank between MSG and its number does no harm.
  EXPECT_EQ(c.messages[1], "spaced");
  EXPECT_EQ(c.messages[9], "ten");
  std::string text = formatConfiguration(c);
  EXPECT_EQ(text.find("MSG10"), std::string::npos);  // read, never written
  // MSG12 has no place among the messages. Its value would show up as "CQ" right before a line
  // end; MSG1 holds CQ as well, but other text follows it there.
  EXPECT_EQ(text.find("CQ\r\n"), std::string::npos);
  EXPECT_EQ(text.rfind("MSG1= CQ TEST  \r\n", 0), 0u);
  // Message lines that cannot be used are dropped, not carried along like unknown QZ_ keys.
  EXPECT_TRUE(c.otherLines.empty());
}

TEST(Configuration, MonochromeWritesBackTheColoursOfTheFile) {
  Configuration c = parseConfiguration({"QZ_WINCLR=3", "QZ_BKCLR=2", "QZ_LOGCLR=12"}, true);
  // Two sets are held apart: colours becomes the monochrome set, while storedColours keeps what
  // the file said and is what gets written. Writing the active set instead would lose the user's
  // colours after one monochrome run.
  EXPECT_EQ(c.colours, kMonochromeColours);
  EXPECT_EQ(c.storedColours.window, 3);
  // 2 in the file times 8.
  EXPECT_EQ(c.storedColours.backgroundPalette, 16);
  EXPECT_EQ(writtenValue(c, "QZ_WINCLR"), "3");
  EXPECT_EQ(writtenValue(c, "QZ_BKCLR"), "2");
  EXPECT_EQ(writtenValue(c, "QZ_LOGCLR"), "12");
  EXPECT_EQ(writtenValue(c, "QZ_QSOCLR"), "14");
}

TEST(Configuration, WrittenFileReadsBackTheSame) {
  TempDir dir;
  Configuration c;
  c.messages = {"CQ #S", "#C 5NN #S", "a", "b", "c", "d", "e", "f", "g", ""};
  c.name = "Fred";
  c.address = {"1 High St", "Town", "", "County", "UK"};
  c.lctr = "free = text";
  c.speed = 35;
  c.weight = 45;
  c.keyCal = 1234.56f;
  c.cwPort = 2;
  c.rigPort = 1;
  c.radio = "IC735";
  c.stepFreq = 5;
  c.dataBits = 7;
  c.stopBits = 1;
  c.parity = 'E';
  c.bps = 9600;
  c.autoCheck = 2;
  c.rate = c.insertMode = c.audit = c.cwTest = true;
  c.lock = c.sound = false;
  c.rst = 'N';
  c.cwZero = 'T';
  c.colours = {2, 40, 10, 13, 9};
  c.devices.com[3] = "/dev/ttyUSB1";
  c.devices.printer = "lpr -P shack";
  c.devices.driveA = "/media/stick";
  c.devices.sound = "none";
  c.share = "nats://shack-server:4222";
  c.node = 'B';
  c.otherLines = {"QZ_FUTURE=42"};
  std::string error;
  ASSERT_TRUE(writeConfiguration(c, error)) << error;
  std::string text = dir.read("QZCONFIG.TXT");
  EXPECT_EQ(text, formatConfiguration(c));
  EXPECT_FALSE(std::filesystem::exists("QZCONFIG.TXT.new"));

  TestHost host;
  Configuration back = readConfiguration(host, false);
  EXPECT_EQ(formatConfiguration(back), text);
  EXPECT_EQ(back.keyCal, 1234.56f);
  EXPECT_EQ(back.otherLines, c.otherLines);
  EXPECT_EQ(back.share, c.share);
  EXPECT_EQ(back.node, 'B');
  EXPECT_TRUE(host.pauses.empty());
}

TEST(Configuration, SharedLogServerAndStationLetter) {
  struct Case {
    std::string line;
    std::string share;
    char node;
    bool faulty;
  };
  const std::vector<Case> cases = {
      {"QZ_SHARE=nats://127.0.0.1:4222", "nats://127.0.0.1:4222", ' ', false},
      {"QZ_SHARE=shack-pc", "shack-pc", ' ', false},
      {"QZ_SHARE=nats://a:4222,nats://b:4223", "nats://a:4222,nats://b:4223", ' ', false},
      {"QZ_SHARE=nats://a:4222,", "", ' ', true},
      {"QZ_SHARE=nats://op:secret@shack:4222", "", ' ', true},  // no password in the clear
      {"QZ_SHARE=nats://shack:99999", "", ' ', true},
      {"QZ_SHARE=nats://-oops", "", ' ', true},
      {"QZ_SHARE=host;reboot", "", ' ', true},
      {"QZ_NODE=b", "", 'B', false},
      {"QZ_NODE=AB", "", ' ', true},
      {"QZ_NODE=7", "", ' ', true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> faulty;
    Configuration config = parseConfiguration({c.line}, false, &faulty);
    EXPECT_EQ(config.share, c.share) << c.line;
    EXPECT_EQ(config.node, c.node) << c.line;
    EXPECT_EQ(faulty.size(), c.faulty ? 1u : 0u) << c.line;
  }
  // A station that shares nothing keeps its file as it was.
  EXPECT_EQ(formatConfiguration(Configuration{}).find("QZ_SHARE"), std::string::npos);
  EXPECT_EQ(formatConfiguration(Configuration{}).find("QZ_NODE"), std::string::npos);
}

TEST(Configuration, SerialPortsTakeOnlyTerminalLines) {
  TempDir dir;
  dir.write("plain.txt", "not a line");
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  const std::string pty = ttyname(slave);
  struct Case {
    std::string path;
    bool taken;
  };
  const Case cases[] = {
      {pty, true},                                   // a terminal line
      {"/dev/ttyUSB97", true},                       // an adapter not plugged in yet
      {"/dev/null", false},                          // a character device, but no line
      {(dir.path() / "plain.txt").string(), false},  // a file
      {dir.path().string(), false},                  // a directory
      {"/dev/ptmx", false},                          // the pty master
      {"/dev/tty", false},                           // the controlling terminal
  };
  for (const Case& c : cases) {
    dir.write("QZCONFIG.TXT", "QZ_COM1     =" + c.path + "\r\n");
    TestHost host;
    Configuration config = readConfiguration(host, false);
    EXPECT_EQ(config.devices.com[0], c.taken ? c.path : "/dev/ttyS0") << c.path;
    // A refused port is shown as a faulty line for a second.
    EXPECT_EQ(host.screen().text(25, 2, 9) == "ERROR 1 *", !c.taken) << c.path;
    EXPECT_EQ(host.pauses.size(), c.taken ? 0u : 1u) << c.path;
  }
  close(master);
  close(slave);
}

// The printer never writes into a file by mistake: a regular file (the
// contest file too), a path that is not there and a link are faulty lines; an
// audit file is named as such and is never a file of the contest or a link.
TEST(Configuration, PrinterIsASpoolerADeviceOrAnAuditFile) {
  TempDir dir;
  dir.write("PR.ALL", "header\r\n");
  dir.write("AUDIT.TXT", "");
  std::filesystem::create_symlink("/dev/null", dir.path() / "printer");
  std::filesystem::create_symlink(dir.path() / "PR.ALL", dir.path() / "LINKED.TXT");
  std::filesystem::create_hard_link(dir.path() / "PR.ALL", dir.path() / "SECOND.TXT");
  std::filesystem::create_directory(dir.path() / "SPOOL");
  const std::string here = dir.path().string();
  struct Case {
    std::string value;
    bool taken;
  };
  const Case cases[] = {
      {"lp -d shack", true},
      {"/dev/null", true},                  // a character device
      {"file:AUDIT.TXT", true},             // an audit file already there
      {"file:" + here + "/NEW.PRN", true},  // or made at the first line
      {"PR.ALL", false},                    // the contest file as a printer
      {here + "/PR.ALL", false},
      {here + "/AUDIT.TXT", false},  // any regular file
      {"/dev/usb/lpNOSUCH", false},  // a printer not there
      {here + "/printer", false},    // a link, even to a device
      {here + "/SPOOL", false},
      {"file:PR.ALL", false},
      {"file:pr.all", false},
      {"file:PR.ALL..", false},  // the same file on a FAT medium
      {"file:NEW.ALL", false},
      {"file:PR-B.ALL", false},  // the mirror of another station
      {"file:SPOOL/PR.OPR", false},
      {"file:PR.MMO", false},
      {"file:PR.DMP", false},
      {"file:PR.OLD", false},
      {"file:PR.JNL", false},
      {"file:QZCONFIG.TXT", false},
      {"file:LINKED.TXT", false},  // a link to the contest file
      {"file:SECOND.TXT", false},  // the contest file under a second name
      {"file:SPOOL", false},
      {"file:", false},
  };
  for (const Case& c : cases) {
    dir.write("QZCONFIG.TXT", "QZ_PRINTER  =" + c.value + "\r\n");
    TestHost host;
    Configuration config = readConfiguration(host, false);
    EXPECT_EQ(config.devices.printer, c.taken ? c.value : "lp") << c.value;
    EXPECT_EQ(host.screen().text(25, 2, 9) == "ERROR 1 *", !c.taken) << c.value;
  }
  EXPECT_EQ(dir.read("PR.ALL"), "header\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "NEW.PRN"));  // nothing made at start-up
}

TEST(Configuration, ControlCharactersInAKeyLineMakeNoSecondKey) {
  // A CR left by an editor inside the key or after the value: the key is still
  // QZ_SPEED, and END writes it once, so the next run reads the same speed.
  for (const char* line : {"QZ_SPEED\r=35", "QZ_SPEED \r =35\r", "QZ_SP\tEED=35"}) {
    TempDir dir;
    dir.write("QZCONFIG.TXT", std::string(line) + "\r\n");
    TestHost host;
    Configuration c = readConfiguration(host, false);
    EXPECT_EQ(c.speed, 35) << line;
    std::string error;
    ASSERT_TRUE(writeConfiguration(c, error)) << error;
    const std::string written = dir.read("QZCONFIG.TXT");
    // Eight characters of key and four blanks, the normal layout: nothing of the control character
    // is left in the name.
    EXPECT_NE(written.find("\r\nQZ_SPEED    =35\r\n"), std::string::npos) << line;
    // The second search starts one past the first hit, so npos means the key stands in the file
    // once. A damaged key carried over as an unknown one could add a second.
    EXPECT_EQ(written.find("QZ_SPEED", written.find("QZ_SPEED") + 1), std::string::npos) << line;
    EXPECT_EQ(readConfiguration(host, false).speed, 35) << line;
  }
}

TEST(Configuration, UnknownKeysAreCarriedOverAfterTheKnownOnes) {
  Configuration c = parseConfiguration({"QZ_OLDKEY  = 7", "just a comment", "MSG3X=", "=x"}, false);
  EXPECT_EQ(c.otherLines, std::vector<std::string>{"QZ_OLDKEY  = 7"});
  std::string text = formatConfiguration(c);
  const std::string tail = "QZ_SPOTAGE  =30\r\nQZ_OLDKEY  = 7\r\n";
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST(Configuration, ValuesNeverBreakOutOfTheirLine) {
  Configuration c;
  // Written as it stands, this name would put a line of its own into the file and set the port to
  // 3.
  c.name = "Fred\r\nQZ_COMPORT  =3";
  Configuration back = parseConfiguration(
      *[&] {
        // The directory lasts only as long as the lambda, so the lines are taken into memory
        // before it goes. The star in front opens the optional that readLines returns.
        TempDir dir;
        std::string error;
        EXPECT_TRUE(writeConfiguration(c, error));
        return readLines("QZCONFIG.TXT");
      }(),
      false);
  EXPECT_EQ(back.cwPort, 0);
}

TEST(Configuration, ResetKeepsMessagesNameAndAddress) {
  Configuration c =
      parseConfiguration({"MSG1=CQ CQ", "QZ_NAME=Fred", "QZ_ADD1=1 High St", "QZ_LCTR=x",
                          "QZ_SPEED=35", "QZ_COMPORT=2", "QZ_RADIO=FT990", "QZ_WINCLR=5",
                          "QZ_COM1=/dev/ttyUSB0", "QZ_CLUSTER=dxc.example.org:7300"},
                         false);
  c.reset();
  EXPECT_EQ(writtenValue(c, "QZ_SPEED"), "28");
  EXPECT_EQ(writtenValue(c, "QZ_COMPORT"), "0");
  EXPECT_EQ(writtenValue(c, "QZ_RADIO"), "");
  EXPECT_EQ(writtenValue(c, "QZ_WINCLR"), "1");
  EXPECT_EQ(c.messages[0], "CQ CQ");
  EXPECT_EQ(c.messages[1], "#C #T #S#E");
  EXPECT_EQ(c.name, "Fred");
  EXPECT_EQ(c.address[0], "1 High St");
  EXPECT_EQ(c.lctr, "x");
  EXPECT_EQ(c.devices.com[0], "/dev/ttyUSB0");         // the machine's devices stay
  EXPECT_EQ(c.spots.cluster, "dxc.example.org:7300");  // and the cluster node

  Configuration mono = parseConfiguration({"QZ_WINCLR=5", "QZ_BKCLR=1"}, true);
  mono.reset();
  EXPECT_EQ(mono.colours, kMonochromeColours);
  EXPECT_EQ(mono.storedColours, Colours{});
  EXPECT_EQ(writtenValue(mono, "QZ_BKCLR"), "4");
}

TEST(Configuration, DriveAFromTheHomeDirectory) {
  Configuration c;
  const char* home = std::getenv("HOME");
  // HOME may be unset, and a string cannot be built from a null pointer; "" is used then and the
  // expected directory is /backup.
  EXPECT_EQ(c.driveADirectory(), std::string(home ? home : "") + "/backup");
  c.devices.driveA = "/media/floppy";
  EXPECT_EQ(c.driveADirectory(), "/media/floppy");
}

TEST(Configuration, AFailedWriteKeepsTheOldFile) {
  TempDir dir;
  dir.write("QZCONFIG.TXT", "QZ_SPEED=35\r\n");
  // A size limit and an ignored signal hold for the whole process, so a child takes them on and
  // the test program keeps its own.
  pid_t pid = fork();
  if (pid == 0) {
    // By default SIGXFSZ would kill the child at the limit. Ignored, it lets the write fail with
    // EFBIG, whose text is "File too large".
    std::signal(SIGXFSZ, SIG_IGN);
    // The default settings take far more than 100 bytes, so the new file cannot be completed.
    rlimit rl{100, 100};
    setrlimit(RLIMIT_FSIZE, &rl);
    Configuration c;
    std::string error;
    bool ok = writeConfiguration(c, error);
    // _exit runs no destructors, so the child does not clear away the TempDir its parent still
    // needs. The result travels back as the exit code.
    _exit(!ok && error == "File too large" ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(dir.read("QZCONFIG.TXT"), "QZ_SPEED=35\r\n");
  EXPECT_FALSE(std::filesystem::exists("QZCONFIG.TXT.new"));
  std::string error;
  EXPECT_FALSE(writeConfiguration(Configuration{}, error, "missing/QZCONFIG.TXT"));
}

TEST(Configuration, WriteFaultsAndLinksNeverCostTheOldFile) {
  TempDir dir;
  const std::string old = "QZ_SPEED=35\r\n";
  // One fault for each round: writing, syncing, renaming, opening. The old file is laid down
  // before the faults begin, and they end with the round.
  for (int step = 0; step < 4; ++step) {
    dir.write("QZCONFIG.TXT", old);
    std::string error;
    test::FaultyFiles files;
    if (step == 0) files.writeFault = {ENOSPC, "QZCONFIG"};
    if (step == 1) files.syncFault = {EIO, "QZCONFIG"};
    if (step == 2) files.renameFault = {EIO, "QZCONFIG"};
    if (step == 3) files.openFault = {EROFS, "QZCONFIG"};
    EXPECT_FALSE(writeConfiguration(Configuration{}, error)) << step;
    EXPECT_FALSE(error.empty()) << step;
    EXPECT_EQ(dir.read("QZCONFIG.TXT"), old) << step;
    EXPECT_FALSE(std::filesystem::exists("QZCONFIG.TXT.new")) << step;
  }
  // symlink refuses a name that is taken, so the plain file has to go first.
  std::filesystem::remove("QZCONFIG.TXT");
  dir.write("elsewhere.txt", "keep");
  ASSERT_EQ(symlink("elsewhere.txt", "QZCONFIG.TXT"), 0);
  std::string error;
  EXPECT_FALSE(writeConfiguration(Configuration{}, error));
  EXPECT_EQ(error, "it is a symbolic link");
  EXPECT_EQ(dir.read("elsewhere.txt"), "keep");
}

// Whatever the bytes, reading never fails and every setting stays in its
// accepted set.
TEST(Configuration, RandomAndTruncatedBytesAreReadSafely) {
  // The fixed seed yields the same bytes on each run, so a failing round can be repeated.
  std::mt19937 random(20260722);
  const std::string valid =
      formatConfiguration(Configuration{}) + "QZ_SPEED=99999\r\nQZ_KEYCAL=7e38\r\nMSG4=#T\r\n";
  // These bounds mirror the accepted sets of the parser; widening a set there means widening it
  // here.
  auto check = [](const Configuration& c) {
    EXPECT_TRUE(c.speed >= 1 && c.speed <= 99);
    EXPECT_TRUE(c.weight >= 30 && c.weight <= 80);
    EXPECT_TRUE(c.cwPort >= 0 && c.cwPort <= 4);
    EXPECT_TRUE(c.rigPort >= 0 && c.rigPort <= 4);
    EXPECT_TRUE(c.stepFreq >= 0 && c.stepFreq <= 1000);
    EXPECT_TRUE(c.dataBits == 7 || c.dataBits == 8);
    EXPECT_TRUE(c.stopBits == 1 || c.stopBits == 2);
    EXPECT_NE(std::string("EON").find(c.parity), std::string::npos);
    EXPECT_TRUE(c.bps == 1200 || c.bps == 2400 || c.bps == 4800 || c.bps == 9600);
    EXPECT_TRUE(c.autoCheck >= 0 && c.autoCheck <= 2);
    EXPECT_TRUE(c.colours.window >= 0 && c.colours.window <= 7);
    EXPECT_TRUE(c.colours.backgroundPalette % 8 == 0 && c.colours.backgroundPalette <= 56);
    EXPECT_TRUE(c.colours.log >= 0 && c.colours.log <= 15);
    EXPECT_TRUE(std::isfinite(c.keyCal));
  };
  TempDir dir;
  for (int round = 0; round < 300; ++round) {
    // The + 1 lets the cut fall at the very end, so the uncut text can come up as well.
    std::string bytes = valid.substr(0, random() % (valid.size() + 1));
    int flips = static_cast<int>(random() % 40);
    // Emptied text is skipped, as the remainder by a size of 0 is undefined.
    for (int i = 0; i < flips && !bytes.empty(); ++i)
      bytes[random() % bytes.size()] = static_cast<char>(random() % 256);
    // Every third round drops the sample and uses up to 399 bytes of pure chance.
    if (round % 3 == 0) {
      bytes.clear();
      size_t length = random() % 400;
      for (size_t i = 0; i < length; ++i) bytes += static_cast<char>(random() % 256);
    }
    dir.write("QZCONFIG.TXT", bytes);
    TestHost host;
    Configuration c = readConfiguration(host, round % 2 == 0);
    check(c);
    // What was read writes and reads back the same.
    Configuration again = parseConfiguration(
        *[&] {
          std::string error;
          EXPECT_TRUE(writeConfiguration(c, error));
          return readLines("QZCONFIG.TXT");
        }(),
        c.monochrome);
    // Compared as formatted text, because MSG10 may have been read but is never written and would
    // make the settings themselves differ.
    EXPECT_EQ(formatConfiguration(again), formatConfiguration(c)) << round;
  }
}

// The logger's manual page names every key the file holds (a numbered run,
// MSG1 ... MSG9, by its first), so a setting the code takes is never one an
// operator cannot look up.
TEST(Configuration, TheManualPageNamesEveryKeyOfTheFile) {
  std::ifstream in(std::string(QZ_SOURCE_DIR) + "/man/qziota.1");
  ASSERT_TRUE(in) << "no manual page";
  const std::string page{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::string text = formatConfiguration(Configuration{});
  int keys = 0;
  for (size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
    std::string key = text.substr(at, text.find('=', at) - at);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    if (key.empty() || (std::isdigit(static_cast<unsigned char>(key.back())) && key.back() != '1'))
      continue;
    ++keys;
    EXPECT_NE(page.find(key), std::string::npos) << key;
  }
  EXPECT_GT(keys, 30);
}

}  // namespace
}  // namespace qz
