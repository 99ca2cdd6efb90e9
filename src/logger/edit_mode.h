#pragma once
// The edit mode of earlier QSOs: the edit form drawn over the QSO's own row
// of the log window, its fields, the moves to other QSOs and to the
// neighbouring band, and the rewrite of every record the edit changed.
#include "logger/logging_screen.h"
#include "scoring/rescore.h"

namespace qz {

// Edits QSO n (1 to the last QSO) until the edit is applied or left; the log
// window is first drawn with scrollCode (logkey::EditCentre, EditUp,
// EditDown). Back on the logging screen a new entry starts.
void EditQso(LoggingContext& ctx, int n, int scrollCode);

// The rules re-scoring works with: the own station and the country lookup of the run.
RescoreRules rescoreRulesOf(const LoggingContext& ctx);

// The message of a callsign made only of digits in the edit form.
inline constexpr const char* kEditCallNeedsLetter = "Editing - CALL needs a letter.    ";
inline constexpr const char* kEditRstInvalid = "RST invalid          ";
// After an edit whose write was given up: "Edit not written - QSO 84 is as the file holds it".
inline constexpr const char* kEditNotWritten = "Edit not written - QSO";

}  // namespace qz
