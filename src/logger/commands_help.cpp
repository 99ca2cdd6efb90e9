// The help pager, the skeds and the partial checks, as typed commands.
// Until it is built here each command starts a new entry.
#include "logger/commands.h"

namespace qz {

namespace {

CommandAction newEntry(const char* word) { return {CommandAction::NewEntry, 0, word}; }

}  // namespace

CommandAction HelpCommand(CommandContext&) { return newEntry("HELP"); }
CommandAction MemoCommand(CommandContext&) { return newEntry("MEMO"); }
CommandAction SuperCommand(CommandContext&) { return newEntry("SUPER"); }
CommandAction PrefixCommand(CommandContext&) { return newEntry("PREFIX"); }

std::optional<CommandResult> HelpKey(LoggingContext&, const CommandRequest&) { return std::nullopt; }

}  // namespace qz
