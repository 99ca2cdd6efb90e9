#pragma once
// The report files of the post-contest program, made the same way for the
// menu jobs and for batch mode: each job builds its name and bytes from the
// parsed contest file, and writeReport puts them on disk.
#include <optional>
#include <string>
#include <vector>

#include "checker/adif_export.h"
#include "checker/check_log.h"
#include "checker/dupe_sheets.h"
#include "core/durable_file.h"

namespace qz::check {

inline constexpr const char* kVersionText = "V0.1";

struct ReportFile {
  std::string name;
  std::string bytes;
};

// Puts the file in place whole: written beside it, synced, renamed over the
// previous copy, which stays as it was when anything fails. A symbolic link in
// its place is refused. False with the reason when it cannot be written.
// A run that writes several reports syncs their folder once after the last
// (FolderSync::byCaller, then syncDirectoryOf).
bool writeReport(const ReportFile& file, std::string& error, FolderSync folder = FolderSync::now);

// The contest name as a file base: upper case, letters and digits only, so a
// typed name cannot lead a report or the contest file into another directory;
// at most 8 characters, as the logger names the contest.
std::string contestBaseName(const std::string& typed);

// NAME.OPR of the contest, empty when there is none.
std::string operatorFileBytes(const std::string& contest);

ReportFile entryFileReport(const std::string& contest, const CheckLog& log);
ReportFile cabrilloReport(const std::string& contest, const CheckLog& log, const CheckTotals& totals);
// The texts are taken over: a caller done with them moves them in.
ReportFile dupeSheetReport(const std::string& contest, DupeSheets sheets);
ReportFile multSummaryReport(const std::string& contest, const CheckLog& log, const CheckTotals& totals);
ReportFile summaryReport(const std::string& contest, const CheckLog& log, const CheckTotals& totals);
ReportFile adifReport(const std::string& contest, AdifExport adif);
ReportFile printReport(const std::string& contest, const CheckLog& log, int band);

}  // namespace qz::check
