// The edit mode of earlier QSOs, reached from the callsign field: Up and Down
// on the empty field, and a typed QSO number.
#include "logger/commands.h"
#include "logger/edit_mode.h"
#include "logger/shared_session.h"

namespace qz {

namespace {

// The edit form over its QSO's row, with the clock going on beside it.
void editQso(LoggingContext& ctx, int n, int scrollCode) {
  ClockFormOpen open(ctx.clock, ClockForm::Edit);
  EditQso(ctx, n, scrollCode);
}

}  // namespace

std::optional<CommandResult> EditModeKey(LoggingContext& ctx, const CommandRequest& request) {
  if (request.hotKey != 0 || !request.fieldText.empty()) return std::nullopt;
  const LogWinState& window = ctx.windows.logWin;
  const int last = ctx.log.count();
  if (request.keyCode == 72) {  // Up: the QSO at the bottom of the log window
    int n = std::min(window.bottom(), last);
    while (n > 1 && ShareStationAt(ctx, n) != ' ') --n;  // this station's own, with a shared log
    if (n >= 1) editQso(ctx, n, logkey::EditUp);
    return CommandResult{CommandResult::NewEntry, "", ""};
  }
  if (request.keyCode == 80) {  // Down: the one after, when the window is scrolled back
    int n = window.last;
    while (n < last && ShareStationAt(ctx, n) != ' ') ++n;
    if (n >= 1 && n <= last) editQso(ctx, n, logkey::EditDown);
    return CommandResult{CommandResult::NewEntry, "", ""};
  }
  return std::nullopt;
}

CommandResult EditQsoRequest(LoggingContext& ctx, const CommandRequest& request) {
  // With a shared log the number typed is one of this station's QSO numbers.
  const int n = ctx.share ? SharePlaceOf(ctx, request.number) : request.number;
  if (n < 1 || n > ctx.log.count()) {
    CommandRequest qsy = request;
    qsy.kind = CommandRequest::Qsy;
    return QsyRequest(ctx, qsy);
  }
  // A number that is also a frequency of 160, 80 or 40 m: with a radio linked
  // the operator says which is meant.
  if (request.word == "ASK" && RigLinked(ctx)) {
    Screen& s = ctx.host.screen();
    s.blank(25, 1, 70, ctx.colours.messageFg, ctx.colours.messageBg);
    s.put(25, 2, "Edit or QSY  E/Q ", ctx.colours.messageFg, ctx.colours.messageBg);
    const Key answer = ctx.host.readKey();
    s.blank(25, 1, 70, ctx.colours.messageFg, ctx.colours.messageBg);
    if (!answer.isExtended() && (answer.ch == 'Q' || answer.ch == 'q')) {
      CommandRequest qsy = request;
      qsy.kind = CommandRequest::Qsy;
      return QsyRequest(ctx, qsy);
    }
  }
  editQso(ctx, n, logkey::EditCentre);
  return {CommandResult::NewEntry, "", ""};
}

}  // namespace qz
