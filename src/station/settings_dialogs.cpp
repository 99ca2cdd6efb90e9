/*
 * Asks one-line questions on screen row 25 and writes accepted answers straight into the
 * configuration. The three numeric line settings differ only in field, prompt and accepted list,
 * which they hand to numberDialog; parity, being a letter, has its own loop of the same shape.
 * ColourDialog steps through a table of five questions. Throughout, an empty answer keeps the
 * current value and a refused one beeps and asks again. Nothing here touches the port: the true
 * result tells the caller that a line setting was stored.
 */
#include "station/settings_dialogs.h"

#include <cctype>
#include <string>
#include <vector>

#include "core/text_number.h"
#include "toolkit/number_format.h"

namespace qz {

namespace {

void beep(Host& host, const std::function<void()>& errorBeep) {
  // Calling an empty function object would throw, so the host's own beep stands in when none was
  // given.
  if (errorBeep) {
    errorBeep();
  } else {
    host.tone().beep();
  }
}

// The answer typed after the prompt at row 25, column 2, over the current
// value shown at valueCol.
std::string askOnRow25(Host& host, const DialogColours& c, const std::string& prompt,
                       const std::string& current, int valueCol, int maxLength) {
  Screen& s = host.screen();
  s.blank(25, 1, 70, c.fg, c.bg);
  // The old value is drawn before the cursor goes back to column 2, where the prompt has to start.
  s.put(25, valueCol, current, c.fg, c.bg);
  s.locate(25, 2);
  s.color(c.fg, c.bg);
  // Trailing blanks are dropped next, so an answer of blanks alone counts as empty and ends the
  // dialog.
  std::string answer = lineInput(host, prompt, maxLength);
  while (!answer.empty() && answer.back() == ' ') answer.pop_back();
  return answer;
}

void clearRow25(Host& host, const DialogColours& c) { host.screen().blank(25, 1, 70, c.fg, c.bg); }

// value refers to a field of config, so storing an answer changes the configuration itself. True
// means an accepted number was stored, even if it equals the old one.
bool numberDialog(Host& host, Configuration& config, int& value, const DialogColours& c,
                  const std::function<void()>& errorBeep, const std::string& prompt, int valueCol,
                  const std::vector<int>& accepted) {
  if (config.rigPort == 0) return false;
  for (;;) {
    const std::string answer =
        askOnRow25(host, c, prompt, " " + std::to_string(value), valueCol, 8);
    if (answer.empty()) break;
    // Text without a number becomes 0, which is in none of the accepted lists, so it is refused
    // like any wrong number.
    const long n = leadingInteger(answer).value_or(0);
    for (int a : accepted) {
      if (n == a) {
        value = a;
        clearRow25(host, c);
        return true;
      }
    }
    beep(host, errorBeep);
  }
  // Reached only through an empty answer, with value unchanged.
  clearRow25(host, c);
  return false;
}

}  // namespace

bool StopBitsDialog(Host& host, Configuration& config, const DialogColours& colours,
                    const std::function<void()>& errorBeep) {
  return numberDialog(host, config, config.stopBits, colours, errorBeep,
                      "Number of Stop Bits, 1 or 2  ", 32, {1, 2});
}

bool BpsDialog(Host& host, Configuration& config, const DialogColours& colours,
               const std::function<void()>& errorBeep) {
  return numberDialog(host, config, config.bps, colours, errorBeep,
                      "Bits per second, 1200, 2400, 4800, 9600  ", 44, {1200, 2400, 4800, 9600});
}

bool DataBitsDialog(Host& host, Configuration& config, const DialogColours& colours,
                    const std::function<void()>& errorBeep) {
  return numberDialog(host, config, config.dataBits, colours, errorBeep,
                      "Number of Data Bits, 7 or 8  ", 32, {7, 8});
}

bool ParityDialog(Host& host, Configuration& config, const DialogColours& colours,
                  const std::function<void()>& errorBeep) {
  if (config.rigPort == 0) return false;
  for (;;) {
    std::string answer = askOnRow25(host, colours, "Parity:  Odd, Even or None  (O,E,N)  ",
                                    std::string(1, config.parity), 41, 8);
    if (answer.empty()) break;
    // toupper is undefined for negative values other than EOF, so a byte above 127 needs the cast
    // where char is signed.
    for (char& ch : answer) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // The whole answer is compared: e or E is taken, while EVEN beeps.
    if (answer == "E" || answer == "O" || answer == "N") {
      config.parity = answer[0];
      clearRow25(host, colours);
      return true;
    }
    beep(host, errorBeep);
  }
  clearRow25(host, colours);
  return false;
}

namespace {

// One colour question. valueCol has to lie past the printed numbers: an 18-character label from
// column 2 and the numbers 0 to 6 end at column 33, so the value can stand at 36.
struct ColourQuestion {
  const char* label;
  int low, high;
  int valueCol;
};

}  // namespace

bool ColourDialog(Host& host, Configuration& config, const std::function<void()>& errorBeep) {
  if (config.monochrome) return false;
  Screen& s = host.screen();
  Colours& colours = config.colours;
  // The palette number is eight times the colour: a stored 24 is colour 3. The question works on
  // this local copy, which is multiplied back when an answer is accepted.
  int background = colours.backgroundPalette / 8;
  // The order must match kQuestions, and the background must stay last, since the loop recognises
  // it by index 4.
  int* values[5] = {&colours.window, &colours.log, &colours.qso, &colours.titles, &background};
  static constexpr ColourQuestion kQuestions[5] = {{"Window Colour     ", 0, 6, 36},
                                                   {"Log Colour        ", 1, 15, 58},
                                                   {"QSO Entry Colour  ", 1, 15, 58},
                                                   {"Titles Colour     ", 0, 6, 36},
                                                   {"Background Colour ", 0, 7, 38}};
  for (int i = 0; i < 5; ++i) {
    const ColourQuestion& q = kQuestions[i];
    for (;;) {
      s.blank(25, 2, 70, 15, 0);
      // Drawn before the label, because the numbers continue from the column where the label ends.
      s.put(25, q.valueCol, basicNumber(*values[i]), 15, 0);
      s.put(25, 2, q.label, 15, 0);
      // Printed in colour 7, since colour 0 on background 0 would not be seen; the other numbers
      // appear in the colour they stand for.
      if (q.low == 0) s.put(25, s.col(), "0 ", 7, 0);
      for (int n = 1; n <= q.high; ++n) s.put(25, s.col(), std::to_string(n) + " ", n, 0);
      s.color(15, 0);
      std::string answer = lineInput(host, " ", 4);
      if (answer.empty()) break;
      bool digits = true;
      // Each character is tested, so 3x or -1 is refused as a whole instead of being read in part.
      for (char ch : answer) digits = digits && ch >= '0' && ch <= '9';
      const long n = digits ? leadingInteger(answer).value_or(-1) : -1;
      if (digits && n >= q.low && n <= q.high) {
        *values[i] = static_cast<int>(n);
        if (i == 4) {
          colours.backgroundPalette = 8 * background;
          s.setPalette0(background);  // the chosen colour itself, at once
        }
        break;
      }
      beep(host, errorBeep);
    }
  }
  s.blank(25, 1, 70, 15, 0);
  // True even when every answer was empty; false is kept for the monochrome case.
  return true;
}

}  // namespace qz
