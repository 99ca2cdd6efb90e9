#pragma once
// Keeps asking until a write is done: a committed QSO must reach the disk, so
// a failing write (disk full, file too large, I/O error) is shown on the
// message line and tried again when the operator has made room.
#include <functional>
#include <string>

#include "platform/host.h"

namespace qz {

// The message line shown while a write fails; with Esc offered when the
// operator may go back without the write.
std::string writeFailureMessage(const std::string& fileName, const std::string& reason,
                                bool escapable = false);

// Calls write until it returns true. After each failure row 25 shows
// writeFailureMessage with the error beep and the program waits for R (or
// Enter) before the next try; other keys are ignored. Row 25, the cursor and
// the colours are put back once the write has succeeded. The one-second tick
// is held meanwhile so nothing else draws over the message.
void writeWithRetry(Host& host, const std::string& fileName,
                    const std::function<bool(std::string& error)>& write);

// The same for a step that may be given up because nothing has changed yet
// (opening the contest file again before a commit): Esc goes back. True once
// the step is done, false when the operator went back.
bool tryWithRetry(Host& host, const std::string& fileName,
                  const std::function<bool(std::string& error)>& step);

}  // namespace qz
