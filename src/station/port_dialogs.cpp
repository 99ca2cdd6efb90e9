#include "station/port_dialogs.h"

#include <string>

namespace qz {

namespace {

// The question window spans columns 18 to 61; its inside starts at row 6, column 19.
constexpr int kPromptRow = 10, kHelpRow = 11, kPromptCol = 22, kInsideCol = 19, kInsideWidth = 42;

void beep(Host& host, const PortQuestionHooks& hooks) {
  if (hooks.errorBeep) {
    hooks.errorBeep();
  } else {
    host.tone().beep();
  }
}

// One port question; the number typed (0 for nothing typed).
int askPort(Host& host, FieldEditorShared& editor, int& insert, const QuestionColours& c,
            const std::string& prompt, const std::string& help, int fieldCol, int current) {
  Screen& s = host.screen();
  s.blank(kPromptRow, kInsideCol, kInsideWidth, c.text, c.window);
  s.blank(kHelpRow, kInsideCol, kInsideWidth, c.text, c.window);
  s.put(kPromptRow, kPromptCol, prompt, c.text, c.window);
  s.put(kHelpRow, kPromptCol, help, c.text, c.window);
  // A current value outside 0 to 9 is offered as 0, so the field starts with a single digit.
  std::string text = std::to_string(current >= 0 && current <= 9 ? current : 0);
  for (;;) {
    int curpos = 1, endkey = 0, keycode = 0, alldig = 0;
    XXINPUT(host, editor, text, "I", 1, 1, kPromptRow, fieldCol, curpos, endkey, keycode, alldig,
            insert, 0, c.text + 8, c.window, 1);
    if (endkey != 0) break;  // a time-out or a key handed back: the same field again
  }
  // Only the first character counts; a digit there gives 0 to 9, so the caller must still refuse 5
  // to 9.
  return text.empty() ? 0 : text[0] - '0';
}

}  // namespace

void AskPorts(Host& host, FieldEditorShared& editor, int& insert, Configuration& config,
              const QuestionColours& colours, const PortQuestionHooks& hooks) {
  int cw = config.cwPort, rig = config.rigPort;
  for (;;) {
    cw = askPort(host, editor, insert, colours, "CW Port COM0,1,2,3,4 ?",
                 "Enter 0 if no CW Port required", 45, cw);
    if (cw > 4) {
      beep(host, hooks);
      continue;
    }
    rig = askPort(host, editor, insert, colours, "Rig Control Port COM0,1,2,3,4 ?",
                  "Enter 0 for no Rig Control Port", 54, rig);
    if (rig > 4) {
      beep(host, hooks);
      continue;
    }
    if (rig != 0 && cw == rig) {
      beep(host, hooks);
      continue;
    }
    break;
  }
  config.cwPort = cw;
  config.rigPort = rig;
  // The way the station keys, asked until it has been answered once.
  while (config.devices.keyer.empty()) {
    const int k = askPort(host, editor, insert, colours, "CW Keyer 1,2,3,4 ?",
                          "1 DTR 2 cwdaemon 3 Hamlib 4 WinKeyer", 41, 1);
    if (k < 1 || k > 4) {
      beep(host, hooks);
      continue;
    }
    static constexpr const char* kKeyers[] = {"DTR", "CWDAEMON", "HAMLIB", "WINKEYER"};
    config.devices.keyer = kKeyers[k - 1];
    // Its help is longer than the others': the loading count written over
    // this row next would leave its end standing.
    host.screen().blank(kHelpRow, kInsideCol, kInsideWidth, colours.text, colours.window);
  }
  if (rig != 0 && hooks.radioQuestion) hooks.radioQuestion();
}

}  // namespace qz
