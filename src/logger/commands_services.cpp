// Backups, the second file, the rate display and the printer audit, as typed commands.
// Until it is built here each command starts a new entry.
#include "logger/commands.h"

namespace qz {

namespace {

CommandAction newEntry(const char* word) { return {CommandAction::NewEntry, 0, word}; }

}  // namespace

CommandAction DumpCommand(CommandContext&) { return newEntry("DUMP"); }
CommandAction LoadCommand(CommandContext&) { return newEntry("LOAD"); }
CommandAction RateCommand(CommandContext&) { return newEntry("RATE"); }
CommandAction AuditCommand(CommandContext&) { return newEntry("AUDIT"); }
CommandAction NoAuditCommand(CommandContext&) { return newEntry("NOAUDIT"); }

std::optional<CommandResult> ServicesKey(LoggingContext&, const CommandRequest&) { return std::nullopt; }

// Until the rate display and the audit are built these do nothing.
void RateClockWork(LoggingContext&) {}
void AuditEdit(LoggingContext&, int, int) {}

}  // namespace qz
