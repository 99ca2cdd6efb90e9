#pragma once
// The post-contest record editor: eleven QSO records at a time, overwritten
// column by column under per-column rules and written back in place, so the
// contest file never changes its length. Nothing is re-scored.
#include <string_view>

#include "checker/check_session.h"

namespace qz::check {

// Whether the character (already upper-cased) may stand in record column 1 to 54.
bool columnAllows(int column, char c);
// The description line shown for a record column.
std::string_view columnDescription(int column);

// Menu option 1.
void EditRecords(CheckSession& session);

}  // namespace qz::check
