/*
 * Builds each report as a file name plus its bytes and puts finished ones on disk. The builders
 * take the parsed log or ready-made texts; two of them also read the operator file, and the
 * Cabrillo job reads the island reference and sponsor settings too. Their result goes to
 * writeReport, the one place here that replaces a file.
 */
#include "checker/report_jobs.h"

#include <utility>

#include "checker/cabrillo.h"
#include "checker/entry_file.h"
#include "checker/print_file.h"
#include "checker/sponsor_settings.h"
#include "checker/summary_sheet.h"
#include "core/data_files.h"
#include "core/durable_file.h"
#include "core/operator_file.h"

namespace qz::check {

bool writeReport(const ReportFile& file, std::string& error, FolderSync folder) {
  // error is set only on failure; after a success it still holds whatever the caller had in it.
  std::string reason;
  if (replaceFileDurably(file.name, file.bytes, reason, folder)) return true;
  error = "Cannot write " + file.name + ": " + reason;
  return false;
}

// "iota 2024/b" becomes "IOTA2024B" and is then cut to "IOTA2024". A name without letters or
// digits comes out empty.
std::string contestBaseName(const std::string& typed) {
  std::string name;
  for (char c : typed) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) name += c;
  }
  // Cut as the logger cuts it, so both programs name the same contest file.
  if (name.size() > 8) name.resize(8);
  return name;
}

std::string operatorFileBytes(const std::string& contest) {
  return readFileBytes(operatorFileName(contest)).value_or(std::string());
}

ReportFile entryFileReport(const std::string& contest, const CheckLog& log) {
  std::vector<OperatorEntry> operators;
  // A single-operator entry leaves the list empty and does not read the operator file.
  if (log.station.multiOperator()) operators = operatorTable(operatorFileBytes(contest));
  return {contest + ".LOG", entryFileText(log, operators)};
}

ReportFile cabrilloReport(const std::string& contest, const CheckLog& log, const CheckTotals& totals) {
  std::vector<std::string> operators;
  if (log.station.multiOperator()) operators = operatorCalls(operatorFileBytes(contest));
  // A mode category without a claimed score passes nullopt on, and a missing IOTA.REF counts as
  // empty text.
  CabrilloInput input{log,
                      claimedScore(log.station, totals),
                      operators,
                      std::string("Zenquill for IOTA QZICHECK ") + kVersionText,
                      cabrilloLocation(readFileBytes(dataFilePath("IOTA.REF")).value_or(""),
                                       log.station.ownIota),
                      readSponsorSettings().categories};
  return {contest + ".CBR", cabrilloText(input)};
}

ReportFile dupeSheetReport(const std::string& contest, DupeSheets sheets) {
  // sheets is the function's own copy, so its text can be moved out.
  return {contest + ".DUP", std::move(sheets.text)};
}

ReportFile multSummaryReport(const std::string& contest, const CheckLog& log, const CheckTotals& totals) {
  return {contest + ".MUL", multSummaryText(totals, log.station.call)};
}

ReportFile summaryReport(const std::string& contest, const CheckLog& log, const CheckTotals& totals) {
  return {contest + ".SUM", summarySheetText(log.station, totals)};
}

ReportFile adifReport(const std::string& contest, AdifExport adif) {
  return {contest + ".ADI", std::move(adif.text)};
}

ReportFile printReport(const std::string& contest, const CheckLog& log, int band) {
  return {printFileName(contest, band), printFileText(log, band)};
}

}  // namespace qz::check
