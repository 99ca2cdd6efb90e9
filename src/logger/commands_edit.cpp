// The edit mode of earlier QSOs, reached from the callsign field.
// Until it is built here the keys and a typed QSO number start a new entry.
#include "logger/commands.h"

namespace qz {

std::optional<CommandResult> EditModeKey(LoggingContext&, const CommandRequest&) {
  return std::nullopt;
}

CommandResult EditQsoRequest(LoggingContext&, const CommandRequest& request) {
  return {CommandResult::NewEntry, "", request.fieldText};
}

}  // namespace qz
