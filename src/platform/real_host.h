#pragma once
// The host on a real machine: the terminal (ncursesw), the sound output,
// serial devices, the printer, the command interpreter.
#include <memory>
#include <string>

#include "platform/host.h"

namespace qz {

struct RealHostOptions {
  // Tone output: "auto", "alsa", "speaker" or "none".
  std::string sound = "auto";
  // The terminal: descriptors, and its type (empty: $TERM).
  int inFd = 0;
  int outFd = 1;
  std::string terminalType;
  // Restore the terminal on signals, std::exit and uncaught exceptions, and follow resizes.
  bool handleSignals = true;
  // Refuse a terminal the operator cannot see: input that is not a terminal,
  // or the type "dumb" (keys would act on a screen nobody sees).
  bool refuseBlindTerminal = false;
};

// Takes over the terminal; throws std::runtime_error when there is none to
// take (or, with refuseBlindTerminal, none the operator can see).
std::unique_ptr<Host> makeRealHost(const RealHostOptions& options = {});

}  // namespace qz
