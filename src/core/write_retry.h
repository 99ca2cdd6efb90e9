#pragma once
// Keeps asking until a write is done: a committed QSO must reach the disk, so
// a failing write (disk full, file too large, I/O error) is shown on the
// message line and tried again when the operator has made room.
#include <functional>
#include <string>

#include "platform/host.h"

namespace qz {

// What Esc does at the prompt where it is offered.
inline constexpr const char* kEscGoesBack = "Esc to go back";
inline constexpr const char* kEscEnds = "Esc to end";  // at END: the run ends without the write

// The message line shown while a write fails; with Esc offered when the
// operator may do without the write.
std::string writeFailureMessage(const std::string& fileName, const std::string& reason,
                                bool escapable = false, const char* escape = kEscGoesBack);

// Calls write until it returns true. After each failure row 25 shows
// writeFailureMessage with the error beep and the program waits for R (or
// Enter) before the next try; other keys are ignored. Row 25, the cursor and
// the colours are put back once the write has succeeded. The one-second tick
// is held meanwhile so nothing else draws over the message.
void writeWithRetry(Host& host, const std::string& fileName,
                    const std::function<bool(std::string& error)>& write);

// The same for a step that may be given up because nothing has changed yet
// (opening the contest file again before a commit): Esc goes back (or, with
// kEscEnds, ends the run without it). True once the step is done, false when
// the operator gave it up.
bool tryWithRetry(Host& host, const std::string& fileName,
                  const std::function<bool(std::string& error)>& step,
                  const char* escape = kEscGoesBack);

}  // namespace qz
