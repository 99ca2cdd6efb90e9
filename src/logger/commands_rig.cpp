// Rig control, as typed commands.
// Until it is built here each command starts a new entry.
#include "logger/commands.h"

namespace qz {

namespace {

CommandAction newEntry(const char* word) { return {CommandAction::NewEntry, 0, word}; }

}  // namespace

CommandAction LinkCommand(CommandContext&) { return newEntry("LINK"); }
CommandAction StepCommand(CommandContext&) { return newEntry("STEP"); }

std::optional<CommandResult> RigKey(LoggingContext&, const CommandRequest&) { return std::nullopt; }

// Until the rig is linked a typed frequency only starts a new entry.
CommandResult QsyRequest(LoggingContext&, const CommandRequest& request) {
  return {CommandResult::NewEntry, "", request.fieldText};
}

// Until the rig is built no radio is ever linked and the clock polls nothing.
bool RigLinked(LoggingContext&) { return false; }
void RigClockWork(LoggingContext&) {}

}  // namespace qz
