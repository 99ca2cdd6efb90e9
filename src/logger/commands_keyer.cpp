// The keyer and the settings dialogs, as typed commands.
// Until it is built here each command starts a new entry.
#include "logger/commands.h"

namespace qz {

namespace {

CommandAction newEntry(const char* word) { return {CommandAction::NewEntry, 0, word}; }

}  // namespace

CommandAction TuneCommand(CommandContext&) { return newEntry("TUNE"); }
CommandAction CalibrateCommand(CommandContext&) { return newEntry("CALIBRATE"); }
CommandAction CwZeroCommand(CommandContext&) { return newEntry("CWZERO"); }
CommandAction CwTestCommand(CommandContext&) { return newEntry("CWTEST"); }
CommandAction DataBitsCommand(CommandContext&) { return newEntry("DATABITS"); }
CommandAction StopBitsCommand(CommandContext&) { return newEntry("STOPBITS"); }
CommandAction BpsCommand(CommandContext&) { return newEntry("BPS"); }
CommandAction ParityCommand(CommandContext&) { return newEntry("PARITY"); }
CommandAction ColourCommand(CommandContext&) { return newEntry("COLOUR"); }

std::optional<CommandResult> KeyerKey(LoggingContext&, const CommandRequest&) { return std::nullopt; }

}  // namespace qz
