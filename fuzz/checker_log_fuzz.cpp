// The contest file as the post-contest program reads it: the load and its
// totals, then every report built from what was loaded.
#include "checker/adif_export.h"
#include "checker/check_log.h"
#include "checker/dupe_sheets.h"
#include "checker/print_file.h"
#include "checker/rate_analysis.h"
#include "checker/report_jobs.h"
#include "fuzz_support.h"

using namespace qz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const LoadResult result = loadContest(qz::fuzz::bytesOf(data, size));
  loadErrorText(result, "FUZZ.ALL");
  if (!result.ok()) return 0;
  const CheckLog& log = result.log;
  const CheckTotals totals = countTotals(log);
  entryFileReport("FUZZ", log);
  cabrilloReport("FUZZ", log, totals);
  multSummaryReport("FUZZ", log, totals);
  summaryReport("FUZZ", log, totals);
  dupeSheetsText(log, true);
  dupeSheetsText(log, false);
  adifText(log, static_cast<int>(log.qsos.size()));
  for (int band = 0; band <= 5; ++band) printFileText(log, band);
  for (const HourGroup& group : hourGroups(log)) hourGroupLine(group);
  return 0;
}
