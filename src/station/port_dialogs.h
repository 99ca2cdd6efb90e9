#pragma once
// The start-up questions that choose the CW port and the rig-control port,
// each a number 0 to 4 (0 none, 1 to 4 COM1 to COM4), kept in the
// configuration as QZ_COMPORT and QZ_RIGPORT. The devices standing for COM1
// to COM4 on this machine are the configuration's QZ_COM1 to QZ_COM4.
#include <functional>

#include "core/configuration.h"
#include "platform/host.h"
#include "toolkit/field_editor.h"

namespace qz {

struct PortQuestionHooks {
  std::function<void()> errorBeep;
  // The radio question, asked when a rig port was chosen.
  std::function<void()> radioQuestion;
};

// The colours of the question window: text on the window colour.
struct QuestionColours {
  int text = 7;
  int window = 1;
};

// AskPorts: both questions in the question window (its fifth and sixth
// inside rows, 10 and 11), pre-filled with the current ports. A number above
// 4, or the same port twice, is refused with the error beep and both are
// asked again. While QZ_KEYER has never been answered, the keyer is asked
// next (1 DTR, 2 cwdaemon, 3 Hamlib, 4 WinKeyer). Without a rig port no radio
// question follows.
void AskPorts(Host& host, FieldEditorShared& editor, int& insert, Configuration& config,
              const QuestionColours& colours, const PortQuestionHooks& hooks);

}  // namespace qz
