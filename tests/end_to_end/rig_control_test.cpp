// The real logger against a real radio emulator: Hamlib's dummy radio served
// by rigctld, reached either through rigctlcom's TS-2000 emulation on a
// pseudo-terminal pair (the K-family radio file) or directly over Hamlib's
// network protocol (the radio-server family).
//
// What these programs need, as found with Hamlib 4.5:
// - rigctlcom ends as soon as its standard input is closed, so it gets a pipe
//   that stays open for its lifetime;
// - rigctlcom answers FA; and MD; but not IF;, which is why the shipped
//   TS2000.QZ asks for the frequency and the mode with two requests;
// - a mode set on the line (MD3;) is not carried to the dummy radio: the mode
//   is followed from the radio to the logger, and a typed frequency tunes it;
// - the dummy radio starts in FM: the test sets CW first, so MD; reports a
//   mode the logger knows;
// - with a passband of 2400 Hz and rigctld's default PTT type, rigctlcom
//   crashed (SIGSEGV) in about half the runs soon after a mode change; modes
//   set with a small passband (500 Hz) and the dummy's PTT type set to its own
//   (-P RIG) have kept it running;
// - when rigctlcom ends, socat sees its end of the pair close and ends too: to
//   the logger that is a serial adapter pulled out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "core/qso_record.h"
#include "end_to_end/logger_in_tmux.h"
#include "end_to_end/radio_emulator.h"
#include "support/test_host.h"

namespace qz {
namespace {

using test::LoggerInTmux;
using test::RadioEmulator;

// Rig port COM1 on device (none: the default, never opened for a radio server).
void writeConfiguration(const test::TempDir& dir, const std::string& device,
                        const std::string& radio) {
  const std::string com1 = device.empty() ? "" : "QZ_COM1=" + device + "\r\n";
  dir.write("QZCONFIG.TXT", "QZ_RIGPORT=1\r\n" + com1 + "QZ_RADIO=" + radio +
                                "\r\nQZ_BPS=9600\r\nQZ_DATABITS=8\r\nQZ_STOPBITS=1\r\n"
                                "QZ_PARITY=N\r\nQZ_STEPFREQ=5\r\nQZ_COMPORT=0\r\n");
}

// A new mixed-mode contest up to the logging screen on 20 m CW; every start-up
// question (the ports and the radio among them) is answered with its preset.
bool startMixedContest(LoggerInTmux& logger, std::string& failedAt) {
  test::TmuxSession& tmux = logger.tmux();
  auto step = [&](const std::string& text, const std::string& keys) {
    if (!tmux.waitFor(text, 60)) {
      failedAt = text + "\n" + tmux.pane();
      return false;
    }
    tmux.sendText(keys);
    return true;
  };
  if (!step("Press any key", " ")) return false;
  if (!step("IOTA and DXCC data loaded", "g4xyz\rRig Test\r\r\r\r\r\rmix\reu5\rs\r")) return false;
  if (!step("Finished ?", "\r")) return false;
  if (!step("Metres or MHz", "20\r")) return false;
  if (!step("MODE ", "cw\r")) return false;
  const std::vector<std::string> prompts = {"CW Port COM", "Rig Control Port", "CW Keyer 1,2,3,4 ?",
                                            "Radio Name (.QZ file)", "RS(T) always 59(9) ?",
                                            "Real-Time logging ?"};
  std::vector<bool> answered(prompts.size(), false);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < end) {
    if (logger.text(23, 12, 4) == test::entryNumber(1)) return true;
    const std::string pane = tmux.pane();
    for (size_t i = 0; i < prompts.size(); ++i) {
      if (!answered[i] && pane.find(prompts[i]) != std::string::npos) {
        answered[i] = true;
        tmux.sendText("\r");
      }
    }
    usleep(200'000);
  }
  failedAt = "the logging screen\n" + tmux.pane();
  return false;
}

// The dummy radio's frequency as rigctld reports it.
std::string radioFrequency(RadioEmulator& radio) {
  std::vector<std::string> reply = radio.command("f");
  return reply.empty() ? "" : reply[0];
}

bool waitForRadio(RadioEmulator& radio, const std::string& hz) {
  for (int i = 0; i < 100; ++i) {
    if (radioFrequency(radio) == hz) return true;
    usleep(100'000);
  }
  return false;
}

// Band and mode follow the radio, a typed frequency and an arrow key tune it.
void followAndTune(LoggerInTmux& logger, RadioEmulator& radio) {
  test::TmuxSession& tmux = logger.tmux();
  ASSERT_TRUE(logger.waitForText(25, 18, "14.025.00", 20)) << tmux.pane() << radio.logs();
  EXPECT_EQ(logger.text(23, 1, 4), " 20m");

  ASSERT_EQ(radio.command("F 7025000"), std::vector<std::string>{"RPRT 0"});
  ASSERT_TRUE(logger.waitForText(23, 1, " 40m", 20)) << "the band follows\n" << tmux.pane();
  EXPECT_TRUE(logger.waitForText(25, 18, "7.025.00", 20)) << tmux.pane();

  ASSERT_EQ(radio.command("M USB 500"), std::vector<std::string>{"RPRT 0"});
  ASSERT_TRUE(logger.waitForText(24, 27, "SSB ", 20)) << "the mode follows\n"
                                                      << tmux.pane() << radio.logs();

  tmux.sendText("14030\r");  // a typed frequency in kHz, above the QSO numbers
  EXPECT_TRUE(waitForRadio(radio, "14030000")) << radioFrequency(radio) << "\n" << tmux.pane();
  EXPECT_TRUE(logger.waitForText(23, 1, " 20m", 20)) << "the band follows back\n" << tmux.pane();
  EXPECT_TRUE(logger.waitForText(25, 18, "14.030.00", 20)) << tmux.pane();

  tmux.sendKeys({"Right"});  // one step of 5 kHz up
  EXPECT_TRUE(waitForRadio(radio, "14035000")) << radioFrequency(radio) << "\n" << tmux.pane();
}

// A QSO typed and logged while the radio is gone: logging goes on.
void logsAQso(LoggerInTmux& logger, int number) {
  static const char* const calls[] = {"ea8zz", "ea8ab", "ea8ac"};
  test::QsoKeys qso{calls[(number - 1) % 3], "7", "4"};
  logger.tmux().sendText(qso.keys());
  EXPECT_TRUE(logger.waitForEntry(number + 1, 30)) << logger.tmux().pane();
}

// A call kept in the quick memory, the radio gone to 40 m: F10 and Enter
// tune it back and the QSO typed straight on is logged on 20 m.
void retrievesAQsoOnItsBand(LoggerInTmux& logger, RadioEmulator& radio, const test::TempDir& dir,
                            const std::string& contestFile) {
  test::TmuxSession& tmux = logger.tmux();
  tmux.sendText("n1qm-");
  ASSERT_EQ(radio.command("F 7010000"), std::vector<std::string>{"RPRT 0"});
  ASSERT_TRUE(logger.waitForText(23, 1, " 40m", 20)) << tmux.pane();
  tmux.sendKeys({"F10", "Enter"});
  tmux.sendText("\r7\r4\r");
  ASSERT_TRUE(logger.waitForEntry(2, 30)) << tmux.pane();
  EXPECT_TRUE(waitForRadio(radio, "14035000")) << radioFrequency(radio);
  const std::string bytes = dir.read(contestFile);
  ASSERT_GE(bytes.size(), static_cast<size_t>(kFirstQsoLine * kRecordBytes)) << bytes;
  const std::string record = bytes.substr((kFirstQsoLine - 1) * kRecordBytes, kRecordLength);
  EXPECT_EQ(record.substr(2, 4), "N1QM") << record;
  EXPECT_EQ(fieldOf(record, rec::Band), "3") << record;
}

TEST(RigControlEndToEnd, KenwoodEmulationOnASerialLine) {
  if (!test::TmuxSession::available() || !RadioEmulator::available())
    GTEST_SKIP() << "tmux, rigctld, rigctlcom or socat is not installed";
  test::TempDir dir;
  RadioEmulator radio(dir.path());
  ASSERT_TRUE(radio.startServer()) << radio.logs();
  ASSERT_EQ(radio.command("M CW 500"), std::vector<std::string>{"RPRT 0"});
  ASSERT_EQ(radio.command("F 14025000"), std::vector<std::string>{"RPRT 0"});
  ASSERT_TRUE(radio.startSerialRadio()) << radio.logs();
  writeConfiguration(dir, radio.linePath().string(), "TS2000");

  LoggerInTmux logger(dir.path(), "rigk");
  ASSERT_TRUE(logger.started());
  std::string failedAt;
  ASSERT_TRUE(startMixedContest(logger, failedAt)) << failedAt;
  followAndTune(logger, radio);

  // The radio and its line go: the port is gone, rig control is switched
  // off, typing and logging go on.
  radio.stopSerialRadio();
  radio.stopLine();
  EXPECT_TRUE(logger.waitForText(25, 27, "  Port not available.", 20)) << logger.tmux().pane();
  logsAQso(logger, 1);
  logsAQso(logger, 2);
  logger.kill();
}

TEST(RigControlEndToEnd, RadioServerOverTheNetwork) {
  if (!test::TmuxSession::available() || !RadioEmulator::available())
    GTEST_SKIP() << "tmux, rigctld, rigctlcom or socat is not installed";
  test::TempDir dir;
  RadioEmulator radio(dir.path());
  ASSERT_TRUE(radio.startServer()) << radio.logs();
  ASSERT_EQ(radio.command("M CW 500"), std::vector<std::string>{"RPRT 0"});
  ASSERT_EQ(radio.command("F 14025000"), std::vector<std::string>{"RPRT 0"});
  dir.write("NETRIG.QZ", "HAMLIB : the radio server\r\n127.0.0.1 " +
                             std::to_string(radio.serverPort()) + " : its address and port\r\n");
  writeConfiguration(dir, "", "NETRIG");

  LoggerInTmux logger(dir.path(), "rignet");
  ASSERT_TRUE(logger.started());
  std::string failedAt;
  ASSERT_TRUE(startMixedContest(logger, failedAt)) << failedAt;
  followAndTune(logger, radio);
  retrievesAQsoOnItsBand(logger, radio, dir, "RIGNET.ALL");

  // The server goes down: like a radio that does not answer.
  radio.stopServer();
  logsAQso(logger, 2);
  logsAQso(logger, 3);
  // It comes back: the logger finds it again.
  ASSERT_TRUE(radio.restartServer()) << radio.logs();
  ASSERT_EQ(radio.command("F 21025000"), std::vector<std::string>{"RPRT 0"});
  EXPECT_TRUE(logger.waitForText(23, 1, " 15m", 30)) << logger.tmux().pane();
  logger.kill();
}

}  // namespace
}  // namespace qz
