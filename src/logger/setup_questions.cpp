#include "logger/setup_questions.h"

#include <algorithm>
#include <cctype>

#include "core/contest_file.h"
#include "toolkit/window_box.h"

namespace qz {

namespace {

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? "" : text.substr(first);
}

// The box is 44 columns wide from column 18: its interior runs from 19 to 60.
constexpr int kBoxTop = 5, kBoxLeft = 18, kBoxHeight = 12, kBoxWidth = 44;
constexpr int kInsideRight = kBoxLeft + kBoxWidth - 2;

void beep(const SetupHooks& hooks, Host& host) {
  if (hooks.errorBeep) {
    hooks.errorBeep();
  } else {
    host.tone().beep();
  }
}

void drawBox(Host& host, const RunColours& c) {
  XXBOX(host.screen(), "", kBoxTop, kBoxLeft, kBoxHeight, kBoxWidth, c.emphasisFg(), c.window,
        c.normalFg(), c.window, c.normalFg());
}

// Plain line input at (row, col) in the normal colours, its earlier answer cleared first.
std::string ask(Host& host, const RunColours& c, int row, int col, const std::string& prompt,
                int maxLength) {
  Screen& s = host.screen();
  int width = static_cast<int>(prompt.size()) + maxLength;
  s.blank(row, col, std::min(width, kInsideRight - col + 1), c.normalFg(), c.window);
  s.locate(row, col);
  s.color(c.normalFg(), c.window);
  return lineInput(host, prompt, maxLength);
}

// One letter, Y or N, edited at (row, col) after its label; asked until answered.
char askYesNo(Host& host, FieldEditorShared& editor, int& insert, const RunColours& c,
              const SetupHooks& hooks, int row, const std::string& label, int col, char preset,
              const std::string& refusal) {
  Screen& s = host.screen();
  for (;;) {
    s.put(row, 22, label, c.normalFg(), c.window);
    std::string text(1, preset);
    int curpos = 1, endkey = 0, keycode = 0, alldig = 0;
    XXINPUT(host, editor, text, "A", 1, 1, row, col, curpos, endkey, keycode, alldig, insert, 0,
            c.valueFg(), c.window, 1);
    if (endkey == 0) continue;  // idle time-out or a hot key: the same question again
    text = upper(text);
    if (text == "Y" || text == "N") {
      s.put(row, col, text, c.valueFg(), c.window);
      return text[0];
    }
    beep(hooks, host);
    s.put(row, 22, refusal, c.emphasisFg(), c.window);
    host.pause(2);
  }
}

void askDate(Host& host, RunState& run, const SetupHooks& hooks) {
  run.lastHour = -1;
  run.lastMinute = -1;
  for (;;) {
    std::string date = trimmed(ask(host, run.colours, 15, 22, "Date for Log (dd-mm-yy) ", 14));
    if (validLogDate(date)) {
      run.logDate = date;
      return;
    }
    beep(hooks, host);
  }
}

}  // namespace

BandAnswer interpretBandAnswer(const std::string& text) {
  std::string answer = upper(trimmed(text));
  if (answer == "3.5") answer = "80";
  if (answer == "7") answer = "40";
  if (answer == "14") answer = "20";
  if (answer == "21") answer = "15";
  if (answer == "28") answer = "10";
  if (answer == "END" || answer == "QUIT" || answer == "0") return {BandAnswer::End, 0};
  for (int band = 1; band <= 5; ++band) {
    if (answer == metresOfBand(band)) return {BandAnswer::Band, band};
  }
  return {};
}

bool validLogDate(const std::string& date) {
  // dd-mm-yy exactly: every other character a digit, and a day the month has.
  if (date.size() != 8) return false;
  auto separator = [](char c) { return c == '/' || c == '-'; };
  if (!separator(date[2]) || !separator(date[5])) return false;
  for (size_t i : {0u, 1u, 3u, 4u, 6u, 7u})
    if (date[i] < '0' || date[i] > '9') return false;
  auto number = [&](size_t at) { return (date[at] - '0') * 10 + (date[at + 1] - '0'); };
  const int day = number(0), month = number(3), year = number(6);
  static constexpr int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
  return !(month == 2 && day == 29 && year % 4 != 0);  // 00 stands for 2000, a leap year
}

bool applyMode(RunState& run, const std::string& mode) {
  if (mode == "SSB") {
    run.modeText = "SSB";
    run.defaultReport = "59";
    run.modeIndex = 2;
    run.modeDigit = '1';
    return true;
  }
  if (mode == "CW") {
    run.modeText = "CW";
    run.defaultReport = "599";
    run.modeIndex = 1;
    run.modeDigit = '0';
    return true;
  }
  return false;
}

SetupResult SetupQuestions(Host& host, FieldEditorShared& editor, int& insert, RunState& run,
                           const SetupHooks& hooks) {
  Screen& s = host.screen();
  const RunColours& c = run.colours;

  // 1. Band, the box drawn afresh for every attempt.
  for (;;) {
    drawBox(host, c);
    s.put(7, 33, "Metres or MHz", c.normalFg(), c.window);
    BandAnswer answer = interpretBandAnswer(ask(host, c, 7, 22, "BAND ", 6));
    if (answer.kind == BandAnswer::End) {
      s.setPalette0(0);
      s.color(7, 0);
      s.clear();
      s.locate(24, 1);
      return SetupResult::Ended;
    }
    if (answer.kind == BandAnswer::Band) {
      run.band = answer.band;
      run.startBand = answer.band;
      break;
    }
    beep(hooks, host);
  }

  // 2. Mode: asked in a mixed-mode entry, otherwise the entry's own. A
  // damaged line 9 is reported once and the run goes on as a mixed entry (in
  // memory only), so it always has a mode.
  run.modeCategory = ModeCategory(run.modeCategory);
  if (run.modeCategory != "MIX" && !applyMode(run, run.modeCategory)) {
    beep(hooks, host);
    s.message(25, 1, "300 - CHECK MODE", c.emphasisFg(), 0);
    host.pause(2);  // long enough to be read before the next field clears the line
    run.modeCategory = "MIX";
  }
  if (run.modeCategory == "MIX") {
    while (!applyMode(run, upper(trimmed(ask(host, c, 9, 22, "MODE ", 10))))) beep(hooks, host);
  }

  // 3. The CW and rig ports, 4. the log: once per run.
  if (!run.firstPassDone) {
    if (hooks.askPorts) hooks.askPorts();
    run.firstPassDone = true;
    if (hooks.loadLog && !hooks.loadLog()) return SetupResult::Ended;
  }

  // 5. Operator, multi-operator entries only.
  if (run.multiOp) {
    run.modeCategory = "MIX";  // in memory: the mode is asked from now on
    std::string last = hooks.readOperator ? hooks.readOperator() : run.currentOperator;
    std::string call = trimmed(last);
    s.put(12, 22, "Operator's Call ?", c.normalFg(), c.window);
    for (;;) {
      int curpos = 0, endkey = 0, keycode = 0, alldig = 0;
      XXINPUT(host, editor, call, "N", 3, 6, 12, 41, curpos, endkey, keycode, alldig, insert, 0,
              c.valueFg(), c.window, 1);
      if (endkey != 0 && trimmed(call).size() >= 3) break;
      if (endkey != 0) beep(hooks, host);
    }
    call = upper(trimmed(call));
    if (hooks.writeOperator) hooks.writeOperator(call);
    std::string padded = call.substr(0, 6);
    padded.resize(6, ' ');
    run.currentOperator = padded;
  }

  // 6. Report style, 7. real time, 8. the log date when not real time.
  run.rstAlways = askYesNo(host, editor, insert, c, hooks, 13, "RS(T) always 59(9) ?", 44,
                           run.rstAlways == 'N' ? 'N' : 'Y', "Answer Y or N");
  run.realTime = askYesNo(host, editor, insert, c, hooks, 14, "Real-Time logging ?", 43, 'Y',
                          "Answer Y or N        ") == 'Y';
  if (!run.realTime) askDate(host, run, hooks);
  return SetupResult::Done;
}

void DateQuestion(Host& host, RunState& run, const SetupHooks& hooks) {
  drawBox(host, run.colours);
  askDate(host, run, hooks);
}

}  // namespace qz
