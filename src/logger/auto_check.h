#pragma once
// The partial check the callsign field starts by itself: on the editor's idle
// time-out, once the text has at least two characters and has changed.
#include <string>

namespace qz {

struct LoggingContext;

// A fresh entry: the one-shot database search is off, nothing checked yet.
void StartEntryChecks(LoggingContext& ctx);

// The callsign field came back on its idle time-out holding text.
void IdlePartialCheck(LoggingContext& ctx, const std::string& text);

}  // namespace qz
