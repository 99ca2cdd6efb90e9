#include "logger/commands.h"

#include "toolkit/field_editor_words.h"

namespace qz {

// Only the words the commit loop itself acts on are handled here so far; the
// other commands and keys leave the operator where they were.
CommandResult DispatchCommand(LoggingContext& /*ctx*/, const CommandRequest& request) {
  CommandResult result;
  result.fieldText = request.fieldText;
  switch (request.kind) {
    case CommandRequest::Word: {
      const std::string& w = request.word;
      if (w == "END") return {CommandResult::EndRun, "", ""};
      if (w == "BAND" || w == "B10" || w == "B15" || w == "B20" || w == "B40" || w == "B80" ||
          w == "B160")
        return {CommandResult::ToLoop, w, ""};
      // A command word whose action is not here yet is still no callsign.
      if (request.fromTimePrompt || isCommandWord(w)) return {CommandResult::NewEntry, "", ""};
      return result;  // NotACommand
    }
    case CommandRequest::Key:
      result.kind = CommandResult::ReopenField;
      return result;
    case CommandRequest::EditQso:
    case CommandRequest::Qsy:
      result.kind = CommandResult::NewEntry;
      return result;
  }
  return result;
}

}  // namespace qz
