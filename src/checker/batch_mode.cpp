/*
 * Turns a command line into report files without a screen. runBatch reads the arguments, finds and
 * loads the contest file, builds the wanted reports from one loaded log and one set of totals, and
 * hands each to a ReportWriter before telling the outcomes. Arguments and report names are checked
 * before the contest file is looked for, so a mistyped name writes nothing. Every early exit has
 * its status: 2 for arguments, 1 for the file, 0 for help, version or an empty log.
 */
#include "checker/batch_mode.h"

#include <ostream>
#include <sstream>
#include <utility>

#include "checker/assisted_check.h"
#include "checker/check_log.h"
#include "checker/dupe_sheets.h"
#include "checker/report_jobs.h"
#include "checker/report_writer.h"
#include "core/contest_file.h"

namespace qz::check {

namespace {

// This order is also the order in which reports are built and told, whatever order LIST gives them
// in. A new report needs its name here and a branch in the loop of runBatch.
const std::vector<std::string> kReports = {"log", "cbr", "dup", "mul", "prt", "sum", "adi"};

// Letters are lowered and empty items dropped, so "LOG,,Cbr" gives "log" and "cbr". Spaces stay
// part of an item, so "log, cbr" is refused later as an unknown report.
std::vector<std::string> splitList(const std::string& list) {
  std::vector<std::string> items;
  std::stringstream in(list);
  for (std::string item; std::getline(in, item, ',');) {
    for (char& c : item)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (!item.empty()) items.push_back(item);
  }
  return items;
}

}  // namespace

std::string batchHelp() {
  return "Usage: qzicheck [NAME | -NAME | BW]\n"
         "       qzicheck NAME --write LIST [--dupes all] [--print-band METRES]\n"
         "                    [--station LETTER]\n"
         "       qzicheck --help | --version\n"
         "\n"
         "Without --write the post-contest program runs on the screen: NAME is the\n"
         "contest (its file is NAME.ALL in the current directory), -NAME or BW\n"
         "select the monochrome screen.\n"
         "\n"
         "Batch mode writes reports of NAME.ALL without screen or questions.\n"
         "LIST names them, separated by commas, or is \"all\":\n"
         "  log  entry file NAME.LOG          cbr  Cabrillo entry NAME.CBR\n"
         "  dup  dupe sheets NAME.DUP         mul  multiplier summary NAME.MUL\n"
         "  prt  print file NAME.PRT          sum  summary sheet NAME.SUM\n"
         "  adi  ADIF export NAME.ADI\n"
         "Options:\n"
         "  --dupes band|all      dupe sheets by band (the default) or one list for all bands\n"
         "  --print-band METRES   print file for one band (10, 15, 20, 40 or 80) as NAME.METRES\n"
         "                        instead of NAME.PRT for all bands\n"
         "  --station LETTER      the reports of one station of a shared log alone, as\n"
         "                        NAME-LETTER.LOG and so on; without it the reports are\n"
         "                        of the whole entry: NAME.ALL merged with the mirror\n"
         "                        files NAME-B.ALL ... of the other stations\n"
         "One line is printed for every file written. The exit status is 0 when all were\n"
         "written, 1 when the contest file is missing or damaged, 2 for wrong arguments\n"
         "and 3 when a report could not be written.\n";
}

bool wantsBatch(const std::vector<std::string>& args) {
  // rfind with position 0 tests the start of the argument only. A single dash, as in -NAME, does
  // not count.
  for (const std::string& a : args)
    if (a.rfind("--", 0) == 0) return true;
  return false;
}

int runBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string name, list, station;
  bool dupesByBand = true;
  int printBand = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the option's value and moves i past it, so the loop does not read
    // it again as a name. It returns false when the option came last.
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      // Arguments are read from left to right, so an error standing before --help is reported
      // instead of the help.
      out << batchHelp();
      return 0;
    } else if (a == "--version") {
      out << "qzicheck " << QZ_VERSION << "\n";
      return 0;
    } else if (a == "--write") {
      if (!value(list)) {
        err << "qzicheck: --write needs a list of reports\n";
        return 2;
      }
    } else if (a == "--station") {
      // The size is tested before station[0] is read. Lower-case letters are refused.
      if (!value(station) || station.size() != 1 || station[0] < 'A' || station[0] > 'Z') {
        err << "qzicheck: --station takes a station letter A to Z\n";
        return 2;
      }
    } else if (a == "--dupes") {
      if (!value(v) || (v != "band" && v != "all")) {
        err << "qzicheck: --dupes takes band or all\n";
        return 2;
      }
      dupesByBand = v == "band";
    } else if (a == "--print-band") {
      // Cleared first so that a bad second --print-band is not hidden by a good first one. The
      // result is the band's number from 1 to kBands, not its metres; 0 is left to mean all bands.
      printBand = 0;
      if (value(v))
        for (int b = 1; b <= kBands; ++b)
          if (v == bandMetres(b)) printBand = b;
      if (printBand == 0) {
        err << "qzicheck: --print-band takes 10, 15, 20, 40 or 80\n";
        return 2;
      }
    } else if (a.rfind("--", 0) == 0 || !name.empty()) {
      err << "qzicheck: unexpected argument " << a << " (see qzicheck --help)\n";
      return 2;
    } else {
      name = a;
    }
  }
  std::string contest = contestBaseName(name);
  if (contest.empty() || list.empty()) {
    err << "qzicheck: batch mode needs a contest name and --write LIST (see qzicheck --help)\n";
    return 2;
  }
  std::vector<std::string> wanted = splitList(list);
  // "all" counts only when it stands alone; "all,log" fails the check below, because "all" is not
  // itself a report name.
  if (wanted.size() == 1 && wanted[0] == "all") wanted = kReports;
  for (const std::string& w : wanted) {
    bool known = false;
    for (const std::string& k : kReports) known = known || k == w;
    if (!known) {
      err << "qzicheck: unknown report " << w << " (see qzicheck --help)\n";
      return 2;
    }
  }

  // The contest's file whatever the case of its name, as the logger finds it.
  // One station alone: its mirror when the log was shared, else this station's file.
  FileByName found = findIgnoringCase(contest + ".ALL");
  if (!station.empty()) {
    const FileByName mirror = findIgnoringCase(contest + "-" + station + ".ALL");
    // The mirror takes over before the clash test, so a clash among names for the contest's own
    // file no longer matters once a mirror is used.
    if (mirror.exists) found = mirror;
  }
  if (found.ambiguous()) {
    err << "qzicheck: " << found.clashMessage() << "\n";
    return 1;
  }
  const std::string fileName = found.path;
  LoadResult loaded = station.empty() ? loadEntryFile(fileName) : loadContestFile(fileName);
  // The suffix is added only after both file lookups, which need the plain contest name. From here
  // on, station B of contest FOO has reports named from "FOO-B".
  if (!station.empty()) contest += "-" + station;  // its reports beside the entry's
  if (!loaded.ok()) {
    err << "qzicheck: " << fileName << ": " << loadErrorText(loaded, fileName) << "\n";
    return 1;
  }
  for (int q : loaded.wildcardCalls)
    err << "qzicheck: warning: QSO " << q << " has a callsign with * or ? - edit this call\n";
  const CheckLog& log = loaded.log;
  const CheckTotals totals = countTotals(log);
  // An empty log stops before any report is written, yet counts as success with status 0.
  if (totals.qsoCount == 0) {
    err << "qzicheck: " << fileName << ": No QSOs logged - Nothing to do\n";
    return 0;
  }

  // The reports are built here while the writer puts the previous ones on
  // disk; what each says is told in the reports' order once all are down.
  ReportWriter writer;
  // One list per report handed to the writer, in the same order, so that warnings[i] belongs to
  // outcomes[i] further down.
  std::vector<std::vector<std::string>> warnings;
  // Walking kReports instead of the wanted list writes a report once even if LIST names it twice.
  for (const std::string& w : kReports) {
    bool asked = false;
    for (const std::string& x : wanted) asked = asked || x == w;
    if (!asked) continue;
    ReportFile file;
    // Added even for reports that have nothing to warn about; without the empty list the later
    // indexes would shift.
    warnings.emplace_back();
    if (w == "log") file = entryFileReport(contest, log);
    if (w == "cbr") {
      // Told before the file is written, as the menu does.
      if (auto warning = assistedWarning(fileName, contest, readSponsorSettings().categories))
        err << "qzicheck: warning: " << *warning << "\n";
      file = cabrilloReport(contest, log, totals);
    }
    if (w == "dup") file = dupeSheetReport(contest, dupeSheetsText(log, dupesByBand));
    if (w == "mul") file = multSummaryReport(contest, log, totals);
    if (w == "prt") file = printReport(contest, log, printBand);
    if (w == "sum") file = summaryReport(contest, log, totals);
    if (w == "adi") {
      AdifExport adif = adifText(log, totals.qsoCount);
      // The skipped QSOs must be read out before adif is moved into adifReport on the next step.
      for (const AdifSkip& skip : adif.skipped) warnings.back().push_back(skip.message + " left out");
      file = adifReport(contest, std::move(adif));
    }
    writer.write(std::move(file));
  }
  int status = 0;
  // The results are gathered before any is told, so "wrote" lines and errors do not mix with the
  // building of reports.
  const std::vector<ReportOutcome> outcomes = writer.finish();
  for (size_t i = 0; i < outcomes.size(); ++i) {
    for (const std::string& warning : warnings[i]) err << "qzicheck: warning: " << warning << "\n";
    if (outcomes[i].error.empty()) {
      out << "wrote " << outcomes[i].name << "\n";
    } else {
      err << "qzicheck: " << outcomes[i].error << "\n";
      // One failure does not end the loop: the other outcomes are still told, and the status stays
      // 3 even if later reports succeeded.
      status = 3;
    }
  }
  return status;
}

}  // namespace qz::check
