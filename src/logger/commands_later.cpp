// The commands whose work lives in other parts of the logger (help and skeds,
// backups, the second file, the partial checks, the keyer, rig control, the
// settings dialogs, the rate display and the printer audit). Each is the one
// place its work goes; until it is there the command starts a new entry.
#include "logger/commands.h"

namespace qz {

namespace {

CommandAction newEntry(const char* word) { return {CommandAction::NewEntry, 0, word}; }

}  // namespace

CommandAction HelpCommand(CommandContext&) { return newEntry("HELP"); }
CommandAction MemoCommand(CommandContext&) { return newEntry("MEMO"); }
CommandAction DumpCommand(CommandContext&) { return newEntry("DUMP"); }
CommandAction LoadCommand(CommandContext&) { return newEntry("LOAD"); }
CommandAction SuperCommand(CommandContext&) { return newEntry("SUPER"); }
CommandAction TuneCommand(CommandContext&) { return newEntry("TUNE"); }
CommandAction CalibrateCommand(CommandContext&) { return newEntry("CALIBRATE"); }
CommandAction CwZeroCommand(CommandContext&) { return newEntry("CWZERO"); }
CommandAction CwTestCommand(CommandContext&) { return newEntry("CWTEST"); }
CommandAction LinkCommand(CommandContext&) { return newEntry("LINK"); }
CommandAction StepCommand(CommandContext&) { return newEntry("STEP"); }
CommandAction DataBitsCommand(CommandContext&) { return newEntry("DATABITS"); }
CommandAction StopBitsCommand(CommandContext&) { return newEntry("STOPBITS"); }
CommandAction BpsCommand(CommandContext&) { return newEntry("BPS"); }
CommandAction ParityCommand(CommandContext&) { return newEntry("PARITY"); }
CommandAction ColourCommand(CommandContext&) { return newEntry("COLOUR"); }
CommandAction RateCommand(CommandContext&) { return newEntry("RATE"); }
CommandAction PrefixCommand(CommandContext&) { return newEntry("PREFIX"); }
CommandAction AuditCommand(CommandContext&) { return newEntry("AUDIT"); }
CommandAction NoAuditCommand(CommandContext&) { return newEntry("NOAUDIT"); }

}  // namespace qz
