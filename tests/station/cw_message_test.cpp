/*
 * Turns contest numbers and memory texts with # macros into the text to be keyed and compares it
 * with fixed strings. qso() builds the entry, in which just the callsign and the active field
 * vary, and ExpandMacros fills the macros from it. Besides the text it gives back the place where
 * sending should pause. The MacroMemory handed in carries the last expansion from call to call, so
 * tests that reuse one depend on the order of their calls.
 */
#include "station/cw_message.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

TEST(CwNumber, ZerosAndPadding) {
  struct Case {
    int number;
    char zero;
    const char* sent;
  };
  // Numbers are padded to three places with T whatever the zero character is, so 5 with 'O' gives
  // TT5, while the zeros after the first digit use it: 40 gives T4O. In 10000 the fifth place
  // stays 0, and -1 comes out like 0.
  for (const Case& c : {Case{7, 'T', "TT7"}, Case{105, 'T', "1T5"}, Case{5, 'O', "TT5"},
                        Case{40, 'O', "T4O"}, Case{100, 'O', "1OO"}, Case{1000, 'O', "1OOO"},
                        Case{10000, 'T', "1TTT0"}, Case{0, '0', "TT0"}, Case{0, 'T', "TTT"},
                        Case{105, '0', "105"}, Case{105, '\0', "105"}, Case{-1, '0', "TT0"}})
    EXPECT_EQ(CwNumber(c.number, c.zero), c.sent) << c.number << " " << c.zero;
}

MessageInputs qso(const std::string& call, bool inCallField) {
  MessageInputs in;
  in.call = call;
  in.inCallField = inCallField;
  in.ownCall = "G3ABC";
  in.keyerRst = "5NN";
  in.nextQso = 7;
  return in;
}

TEST(Macros, ExpandedFromTheEntry) {
  struct Case {
    const char* memory;
    const char* text;
  };
  // Text after #E is dropped, a lone # at the end stays as it is, and #P is nextQso less one, so 7
  // gives TT6. X is no macro letter, so #X repeats the #R before it.
  for (const Case& c :
       {Case{"#C #T #S#E", "DL1AB 5NN TT7\r"}, Case{"TEST #R  #R TEST", "TEST G3ABC  G3ABC TEST"},
        Case{"#T #P", "5NN TT6"}, Case{"#c#l#r", "DL1ABG3ABC"}, Case{"TU #E QRZ", "TU \r"},
        Case{"ABC#", "ABC#"}, Case{"#", "#"}, Case{"#R #X", "G3ABC G3ABC"}, Case{"", ""}}) {
    MacroMemory memory;
    ExpandedMessage m = ExpandMacros(c.memory, qso("DL1AB", false), '0', memory);
    EXPECT_EQ(m.text, c.text) << c.memory;
    EXPECT_EQ(m.pausePos, 0) << c.memory;
  }
}

TEST(Macros, CallsignFieldSetsThePause) {
  MacroMemory memory;
  ExpandedMessage m = ExpandMacros("#C #T #S#E", qso("DL1", true), '0', memory);
  EXPECT_EQ(m.text, "DL1 5NN TT7\r");
  EXPECT_EQ(m.pausePos, 4);  // the first character after the callsign
  EXPECT_EQ(m.sentCall, "DL1");
  m = ExpandMacros("CQ #C", qso("", true), '0', memory);
  EXPECT_EQ(m.pausePos, 0) << "no callsign typed, nothing to wait for";
}

TEST(Macros, NameAndUnknownLettersReuseTheLastResult) {
  MacroMemory memory;
  MessageInputs in = qso("DL1AB", false);
  in.name = " HANS";
  EXPECT_EQ(ExpandMacros("GM#N", in, '0', memory).text, "GM HANS");
  in.name.reset();  // no second file loaded: the name found last
  EXPECT_EQ(ExpandMacros("TU#N", in, '0', memory).text, "TU HANS");
  in.name = "";
  EXPECT_EQ(ExpandMacros("TU#N.", in, '0', memory).text, "TU.");
  EXPECT_EQ(ExpandMacros("#R#Q", in, '0', memory).text, "G3ABCG3ABC");
}

TEST(Macros, TextFromOutsideIsNeverExpandedAgain) {
  // A name from a second file holding macros, a message full of "#": sent as
  // it stands, never looping.
  MacroMemory memory;
  MessageInputs in = qso("DL1AB", false);
  in.name = " #N#E#C";
  EXPECT_EQ(ExpandMacros("#N!", in, '0', memory).text, " #N#E#C!");
  std::string hashes(5000, '#');
  // Each "##" is a letter outside the table: the last expansion again.
  EXPECT_EQ(ExpandMacros(hashes, in, '0', memory).text.size(), 2500u * 7);
  std::string many;
  for (int i = 0; i < 2000; ++i) many += "#C";
  EXPECT_EQ(ExpandMacros(many, in, '0', memory).text.size(), 2000u * 5);
}

}  // namespace
}  // namespace qz
