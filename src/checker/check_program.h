#pragma once
// The interactive post-contest program: start-up, LoadTotals, the menu of
// eight jobs and the exit screen, on any host.
#include <optional>
#include <string>

#include "checker/check_session.h"
#include "platform/host.h"

namespace qz::check {

// Counts the contest file into the session's store and totals (again only
// when the record editor has changed a record or another file was chosen);
// false when the file is damaged, after the message that ends the program.
bool LoadTotals(CheckSession& session);

// Menu jobs 2 to 8 (job 1 is EditRecords).
void WriteDupeSheets(CheckSession& session);
void WriteMultSummary(CheckSession& session);
void WriteEntryFile(CheckSession& session);
void WritePrintFile(CheckSession& session);
void WriteSummarySheet(CheckSession& session);
void WriteAdif(CheckSession& session);
void ShowRateAnalysis(CheckSession& session);

void showExitScreen(CheckSession& session);

// Runs the program with the optional command-line argument; the exit status
// is 0 after the exit screen or QUIT, 1 when a damaged file ended the run.
int runQzicheck(Host& host, const std::optional<std::string>& argument);

}  // namespace qz::check
