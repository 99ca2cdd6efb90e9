/*
 * Checks the conversions between a radio's bytes and the values the logger works with, in both
 * directions. Three sample radios stand for the serial reply formats: A for decimal text, B for
 * binary and D for two digits in a byte. A reply is decoded into hertz or a mode code, the code is
 * then looked up as a logger mode, and the hertz as a band or display text. The tuning and mode
 * bytes go the other way. Replies that do not fit the format must give no value instead of a wrong
 * one.
 */
#include "station/rig_replies.h"

#include <gtest/gtest.h>

#include <random>

namespace qz {
namespace {

RadioParameters kenwood() {
  RadioParameters p;
  p.family = RigFamily::K;
  p.freqFormat = 'A';
  // Positions count from 1, so 3 is the first digit behind the two letters FA.
  p.freqPos = 3;
  p.freqLen = 11;
  p.modeFormat = 'A';
  p.modePos = 3;
  p.cw1 = 3, p.cw2 = 7, p.ssb1 = 2, p.ssb2 = 1, p.fm = 4, p.rtty = 6;
  return p;
}

RadioParameters icom(int address = 0x94) {
  RadioParameters p;
  p.family = RigFamily::I;
  p.address = address;
  p.freqFormat = 'D';
  // The five bytes in front are the two FE, both addresses and the marker, so the data starts at
  // 6.
  p.freqPos = 6;
  p.freqLen = 5;
  p.freqReversed = true;
  p.modeFormat = 'D';
  p.modePos = 6;
  p.cw1 = 3, p.cw2 = 7, p.ssb1 = 1, p.ssb2 = 0, p.fm = 5, p.rtty = 4;
  return p;
}

RadioParameters yaesu() {
  RadioParameters p;
  p.family = RigFamily::Y;
  p.freqFormat = 'B';
  p.factor = 10;
  p.freqPos = 2;
  p.freqLen = 3;
  p.modeFormat = 'B';
  p.modePos = 8;
  p.modeMask = 7;
  // Decoded codes lie between 0 and 255, so -1 can never match and the radio has no RTTY mode.
  p.cw1 = p.cw2 = 2, p.ssb1 = 1, p.ssb2 = 0, p.fm = 4, p.rtty = -1;
  return p;
}

// Takes numbers so that zero bytes and values above 127 can be written plainly; a literal passed
// as a C string would stop at the first zero.
std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

TEST(RigReplies, FrequencyFromEachFormat) {
  EXPECT_EQ(DecodeFrequency(kenwood(), "FA00014025000;"), 14025000);
  // IF answers: the digits at 3, 11 long.
  EXPECT_EQ(DecodeFrequency(kenwood(), "IF00007025000     +00000000002000000 ;"), 7025000);
  // CI-V: FE FE E0 94 03 and five bytes, least significant pair first.
  EXPECT_EQ(DecodeFrequency(icom(),
                            bytes({0xfe, 0xfe, 0xe0, 0x94, 3, 0x00, 0x50, 0x02, 0x14, 0x00, 0xfd})),
            14025000);
  // The same frequency with the pairs in reading order: 00 14 02 50 00 is 0014025000.
  RadioParameters msbFirst = icom();
  msbFirst.freqReversed = false;
  EXPECT_EQ(DecodeFrequency(msbFirst,
                            bytes({0xfe, 0xfe, 0xe0, 0x94, 3, 0x00, 0x14, 0x02, 0x50, 0x00, 0xfd})),
            14025000);
  // Binary, most significant byte first, in 10 Hz: 1 402 500 = 0x15 066 0x84.
  std::string record(19, '\0');
  // Index 1 is position 2, where the three frequency bytes begin, and index 7 is position 8, the
  // mode byte.
  record[1] = 0x15, record[2] = 0x66, record[3] = static_cast<char>(0x84), record[7] = 0x02;
  EXPECT_EQ(DecodeFrequency(yaesu(), record), 14025000);
  EXPECT_EQ(DecodeMode(yaesu(), record), 2);
  // 0x81 masked with 7 leaves 1.
  record[7] = static_cast<char>(0x81);  // bits above the mask are not the mode
  EXPECT_EQ(DecodeMode(yaesu(), record), 1);
  // A factor with a fraction rounds to whole hertz.
  RadioParameters fine = kenwood();
  // 22 440 001 x 0.625 is 14 025 000.625, so cutting off the fraction would give a result one
  // hertz too low.
  fine.factor = 0.625;
  EXPECT_EQ(DecodeFrequency(fine, "FA00022440001;"), 14025001);
}

TEST(RigReplies, RepliesThatHoldNoFrequency) {
  const std::string good = bytes({0xfe, 0xfe, 0xe0, 0x94, 3, 0x00, 0x50, 0x02, 0x14, 0x00, 0xfd});
  struct Case {
    RadioParameters p;
    std::string reply;
    const char* why;
  };
  for (const Case& c : {
           Case{kenwood(), "", "empty"},
           Case{kenwood(), "FA0001402;", "short"},
           Case{kenwood(), "FA0001402X000;", "a letter in the digits"},
           Case{kenwood(), "FA           ;", "blanks only"},
           Case{kenwood(), "FA99999999999;", "more hertz than 32 bits hold"},
           Case{icom(), good.substr(0, 10), "one byte short"},
           Case{icom(), good + "\xfd", "one byte long"},
           Case{icom(), std::string(good).replace(4, 1, "\x04"), "the wrong marker byte"},
           Case{icom(), std::string(good).replace(6, 1, "\x5a"), "a nibble that is no digit"},
           Case{yaesu(), std::string(3, '\x01'), "shorter than the field"},
       })
    EXPECT_EQ(DecodeFrequency(c.p, c.reply), std::nullopt) << c.why;
}

TEST(RigReplies, ModeFromEachFormat) {
  EXPECT_EQ(DecodeMode(kenwood(), "MD3;"), 3);
  EXPECT_EQ(DecodeMode(kenwood(), "MDx;"), std::nullopt);
  EXPECT_EQ(DecodeMode(kenwood(), "MD"), std::nullopt);
  // CI-V: the byte behind the marker 4, the reply 7 or 8 bytes long.
  EXPECT_EQ(DecodeMode(icom(), bytes({0xfe, 0xfe, 0xe0, 0x94, 4, 3, 1, 0xfd})), 3);
  EXPECT_EQ(DecodeMode(icom(), bytes({0xfe, 0xfe, 0xe0, 0x94, 4, 1, 0xfd})), 1);
  // Marker 3 belongs to a frequency answer, which must not be taken for a mode.
  EXPECT_EQ(DecodeMode(icom(), bytes({0xfe, 0xfe, 0xe0, 0x94, 3, 1, 1, 0xfd})), std::nullopt);
  EXPECT_EQ(DecodeMode(icom(), bytes({0xfe, 0xfe, 0xe0, 0x94, 4, 1, 1, 0, 0xfd})), std::nullopt);
}

TEST(RigReplies, ModeCodesLaterTestsWin) {
  RadioParameters p = kenwood();
  EXPECT_EQ(ModeOfCode(p, 2)->command, "SSB");
  EXPECT_EQ(ModeOfCode(p, 2)->digit, '1');
  EXPECT_EQ(ModeOfCode(p, 7)->command, "CW");
  EXPECT_EQ(ModeOfCode(p, 4)->digit, '2');
  EXPECT_EQ(ModeOfCode(p, 6)->command, "RTTY");
  EXPECT_EQ(ModeOfCode(p, 5), std::nullopt);  // AM: no mode of the logger
  p.cw1 = 2;                                  // one code for SSB and CW: CW is tested later
  // Code 2 now stands for both ssb1 and cw1, and the order of the tests inside ModeOfCode decides
  // between them.
  EXPECT_EQ(ModeOfCode(p, 2)->command, "CW");
}

TEST(RigReplies, BandsAndTheirEdges) {
  struct Case {
    long hz;
    int band;
    const char* command;
  };
  // The lower edge belongs to a band and the upper edge does not: 21 499 999 is still B15, 21 500
  // 000 is nothing. Band 0 with an empty command means outside the bands. B10 also takes 144.3
  // MHz, far above its lower edge.
  for (const Case& c : {Case{14025000, 3, "B20"}, Case{21500000, 0, ""}, Case{21499999, 2, "B15"},
                        Case{21000000, 2, "B15"}, Case{1800000, 6, "B160"}, Case{1799999, 0, ""},
                        Case{2000000, 0, ""}, Case{3500000, 5, "B80"}, Case{3999999, 5, "B80"},
                        Case{7000000, 4, "B40"}, Case{7299999, 4, "B40"}, Case{7300000, 0, ""},
                        Case{14399999, 3, "B20"}, Case{14400000, 0, ""}, Case{27999999, 0, ""},
                        Case{28000000, 1, "B10"}, Case{144300000, 1, "B10"}, Case{0, 0, ""}}) {
    RigBand b = BandOfFrequency(c.hz);
    EXPECT_EQ(b.band, c.band) << c.hz;
    EXPECT_EQ(b.command, c.command) << c.hz;
  }
}

TEST(RigReplies, FrequencyDisplay) {
  EXPECT_EQ(FrequencyText(14025000), "14.025.00");
  EXPECT_EQ(FrequencyText(7025000), "7.025.00");
  EXPECT_EQ(FrequencyText(144300000), "144.300.00");
  // Groups without digits are left out together with their dot, and the last hertz digit is not
  // shown.
  EXPECT_EQ(FrequencyText(470000), "470.00");
  EXPECT_EQ(FrequencyText(0), ".00");
}

TEST(RigReplies, TuningBytesOfEachFamily) {
  EXPECT_EQ(TuneBytes(kenwood(), 14025000, 'A'), "FA00014025000;");
  EXPECT_EQ(TuneBytes(kenwood(), 7025000, 'B'), "FB00007025000;");
  // Y, factor 10: 1 402 500 padded to 01402500, pairs 7-8, 5-6, 3-4, 1-2, then 10.
  EXPECT_EQ(TuneBytes(yaesu(), 14025000, 'A'), bytes({0x00, 0x25, 0x40, 0x01, 0x0a}));
  // I, address 4, five frequency bytes, factor 1.
  RadioParameters i = icom(4);
  // Ten digits, 0014025000, are split into pairs and sent last pair first.
  EXPECT_EQ(TuneBytes(i, 14025000, 'A'),
            bytes({254, 254, 4, 224, 5, 0x00, 0x50, 0x02, 0x14, 0x00, 253}));
  i.freqLen = 4;  // eight digits: the last eight of the value
  EXPECT_EQ(TuneBytes(i, 14025000, 'A'), bytes({254, 254, 4, 224, 5, 0x00, 0x50, 0x02, 0x14, 253}));
  RadioParameters net;
  net.family = RigFamily::Network;
  EXPECT_EQ(TuneBytes(net, 14025000, 'A'), "F 14025000\n");
  // A radio without a family gets no bytes at all.
  EXPECT_EQ(TuneBytes(RadioParameters{}, 14025000, 'A'), "");

  EXPECT_EQ(ModeBytes(kenwood(), 3), "MD3;");
  // Family Y carries the mode in the fourth byte and ends with 12, where tuning ends with 10.
  EXPECT_EQ(ModeBytes(yaesu(), 1), bytes({0, 0, 0, 1, 12}));
  EXPECT_EQ(ModeBytes(icom(4), 3), bytes({254, 254, 4, 224, 6, 3, 253}));
  EXPECT_EQ(ModeBytes(net, 2), "M USB 0\n");
}

TEST(RigReplies, NetworkModeNames) {
  EXPECT_EQ(NetworkModeCode("USB"), 2);
  EXPECT_EQ(NetworkModeCode("CWR"), 7);
  EXPECT_EQ(NetworkModeCode("PKTUSB"), 2);
  // Names are matched with their case, and 0 means unknown. PKTUSB shares code 2 with USB, so a
  // name does not survive the way to a code and back.
  EXPECT_EQ(NetworkModeCode("usb"), 0);
  EXPECT_EQ(NetworkModeName(3), "CW");
  EXPECT_EQ(NetworkModeName(8), "");
}

// Random replies of every length: a decoded frequency is always one that
// fits its field, never a crash.
TEST(RigReplies, RandomBytesDecodeSafely) {
  std::mt19937 random(11);
  RadioParameters kinds[] = {kenwood(), icom(), yaesu()};
  for (int round = 0; round < 20000; ++round) {
    // Lengths run from 0 to 39, which covers replies shorter and longer than the sample radios
    // expect.
    std::string reply(random() % 40, '\0');
    for (char& c : reply) c = static_cast<char>(random() % 256);
    for (const RadioParameters& p : kinds) {
      if (std::optional<long> hz = DecodeFrequency(p, reply)) {
        EXPECT_GE(*hz, 0);
        // The largest value a signed 32-bit number holds, the limit for a frequency in hertz.
        EXPECT_LE(*hz, 2147483647L);
        EXPECT_NO_THROW(FrequencyText(*hz));
      }
      if (std::optional<int> code = DecodeMode(p, reply)) {
        EXPECT_GE(*code, 0);
        EXPECT_LE(*code, 255);
      }
    }
  }
}

}  // namespace
}  // namespace qz
