/*
 * Runs the checker's dialogue with the operator: title, contest name, loading, then a menu loop
 * that starts one job per option until the operator leaves. CheckSession carries the state between
 * the steps: the contest's name and file, the log and totals from LoadTotals, and the colour
 * choice. The jobs begin with nothingToDo(); some then read the contest file again through
 * rereadContest, while others use the log and totals already in the session. Reports are built as
 * a whole and written by save, and the progress shown afterwards is display only. The menu must
 * not start before chooseContest has loaded a contest.
 */
#include "checker/check_program.h"

#include "checker/assisted_check.h"
#include "checker/print_file.h"
#include "checker/rate_analysis.h"
#include "checker/record_editor.h"
#include "checker/report_jobs.h"
#include "checker/report_text.h"
#include "checker/sponsor_settings.h"
#include "core/contest_file.h"

namespace qz::check {

namespace {

// Changes only a to z, independent of the locale; other characters stay as they are.
std::string upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// Writes a report, telling the operator when the file cannot be made.
bool save(CheckSession& s, const ReportFile& file) {
  std::string error;
  if (writeReport(file, error)) return true;
  s.beep();
  // Cut to 48 characters for the message line. The false result lets the job stop before it
  // announces completion.
  s.tell(error.substr(0, 48), 3);
  return false;
}

// Jobs that read the contest file read it again; the menu has closed and reopened it.
std::optional<CheckLog> rereadContest(CheckSession& s) {
  // The session's own log and totals stay as they were; the job works on the returned copy.
  LoadResult r = loadEntryFile(s.contestFile());
  if (!r.ok()) {
    s.beep();
    s.tell(loadErrorText(r, s.contestFile()).substr(0, 48), 3);
    return std::nullopt;
  }
  // The log is a member of r, so without the move every record would be copied.
  return std::move(r.log);
}

// Ends the program after a damaged file: the message, a beep and the pause.
void refuseFile(CheckSession& s, const LoadResult& r) {
  // Only shows the fault and clears the screen. The caller has to end the program, which happens
  // through NameStep::Damaged and exit status 1.
  s.prompt(loadErrorText(r, s.contestFile()));
  s.beep();
  s.host.pause(r.error == LoadError::BadBand ? 6 : 5);
  s.screen().color(7, 0);
  s.screen().clear();
}

// Loaded leads on to the menu, Quit ends the program with status 0 and Damaged with status 1.
enum class NameStep { Loaded, Quit, Damaged };

// Start-up steps 3 to 6: the name label, the name, the file, LoadTotals.
NameStep chooseContest(CheckSession& s, std::optional<std::string> given) {
  // Loops until a contest file opens or the operator quits. A missing file only asks again, while
  // a file that opens but fails its checks ends the loop as Damaged.
  Screen& sc = s.screen();
  sc.put(7, 5, "Contest Name          ", 15, 1);
  for (;;) {
    std::string name;
    if (given) {
      name = *given;
      // A given name is tried once. If its file is not there, the next round asks the operator
      // instead of failing on the same name forever.
      given.reset();
      sc.put(7, 18, "  " + name, 15, 1);
    } else {
      sc.locate(7, 18);
      sc.color(15, 1);
      name = upper(lineInput(s.host, "", 8));
      // A leading "-" chooses monochrome and is not part of the name: "-TEST" gives "TEST". It is
      // removed before the test for QUIT, so "-QUIT" quits too.
      if (!name.empty() && name[0] == '-') {
        s.monochrome = true;
        name.erase(0, 1);
      }
      if (name == "QUIT" || name == "END") {
        sc.color(7, 0);
        sc.clear();
        return NameStep::Quit;
      }
      name = contestBaseName(name);
    }
    s.contest = name;
    // The contest's file whatever the case of its name, as the logger finds it.
    const FileByName found = findIgnoringCase(name + ".ALL");
    s.fileName = found.path;
    // More than one file matches the name when case is ignored, so none is picked and the name is
    // asked for again.
    if (found.ambiguous()) {
      s.beep();
      s.tell(found.clashMessage(), 3);
      sc.blank(7, 18, 10, 15, 1);
      continue;
    }
    // The bytes are thrown away; this only finds out whether the file opens. LoadTotals reads it
    // again and checks it.
    if (name.empty() || !readFileBytes(s.contestFile())) {
      s.tell("The contest file " + s.contestFile() + " cannot be found.", 3);
      sc.blank(7, 18, 10, 15, 1);
      continue;
    }
    return LoadTotals(s) ? NameStep::Loaded : NameStep::Damaged;
  }
}

}  // namespace

// Returns at once when this file is already counted, so it is cheap to call before a report. A job
// that changes the contest file has to set recountWanted, or the old log and totals stay in use.
bool LoadTotals(CheckSession& s) {
  if (s.counted && !s.recountWanted && s.countedFile == s.contestFile()) return true;
  Screen& sc = s.screen();
  s.tell("Please wait - Calculating totals", 1);
  LoadResult r = loadEntryFile(s.contestFile());
  int fg = s.monochrome ? 7 : s.table(7) + 7, bg = s.monochrome ? 0 : s.table(1);
  size_t warning = 0;
  // Runs over the QSOs stored before any fault, so the counter shows how far a damaged file was
  // read. The wildcard positions rise, so one index moving along with q finds them all.
  for (int q = 1; q <= static_cast<int>(r.log.qsos.size()); ++q) {
    sc.put(7, 65, usualNumber(q), fg, bg);
    if (warning < r.wildcardCalls.size() && r.wildcardCalls[warning] == q) {
      ++warning;
      s.tell("Edit this call - " + std::string(fieldOf(r.log.qsos[static_cast<size_t>(q - 1)], rec::Call)) +
                 "  QSO" + usualNumber(q),
             5);
    }
  }
  // Leaves before the session is touched: log, totals and counted keep their former values.
  if (!r.ok()) {
    refuseFile(s, r);
    return false;
  }
  sc.put(7, 65, usualNumber(static_cast<long long>(r.log.qsos.size())), fg, bg);
  s.host.pause(2);
  // Counted before the log is moved away; the other way round it would count an empty log.
  s.totals = countTotals(r.log);
  s.log = std::move(r.log);
  s.counted = true;
  s.recountWanted = false;
  s.countedFile = s.contestFile();
  sc.blank(24, 70, 10, 7, 0);
  // Cut to the 10 columns just blanked, so that a long number does not run past them.
  sc.put(24, 70, usualNumber(s.host.freeMemory()).substr(0, 10), 7, 0);
  return true;
}

// Asks for the layout, writes the whole file and only then shows its pages one by one.
void WriteDupeSheets(CheckSession& s) {
  if (s.nothingToDo()) return;
  std::string answer;
  do answer = upper(s.ask("By individual band Y/N "));
  while (answer != "Y" && answer != "N");
  auto log = rereadContest(s);
  if (!log) return;
  bool byBand = answer == "Y";
  DupeSheets sheets = dupeSheetsText(*log, byBand);
  ReportFile file = dupeSheetReport(s.contest, sheets);
  if (!save(s, file)) return;
  // Band 0 stands for all bands together: N gives the single round 0, Y the rounds 1 to 5.
  for (int band = byBand ? 1 : 0; band <= (byBand ? kBands : 0); ++band) {
    std::string label = band ? " for  " + std::string(bandMetres(band)) + " Metres" : "";
    s.tell("Writing " + file.name + label, 1);
    for (auto [pageBand, page] : sheets.pages) {
      // Pages of other bands are passed over, so each page is shown under its own band's message.
      if (pageBand != band) continue;
      s.screen().put(7, 67, "Page" + usualNumber(page), s.monochrome ? 7 : 14, s.monochrome ? 0 : s.table(1));
      s.host.pause(0.5);
    }
  }
  s.tell("Dupe Sheets Complete", 1);
}

// Works from the log and totals of the last LoadTotals and does not read the file again.
void WriteMultSummary(CheckSession& s) {
  if (s.nothingToDo()) return;
  s.tell("Creating Multiplier Summary.", 2);
  if (!save(s, multSummaryReport(s.contest, s.log, s.totals))) return;
  s.tell("Multiplier Summary Complete", 1);
}

// Writes two files in turn. If the second fails or is declined, the first one stays on disk.
void WriteEntryFile(CheckSession& s) {
  if (s.nothingToDo()) return;
  auto log = rereadContest(s);
  if (!log) return;
  if (!save(s, entryFileReport(s.contest, *log))) return;
  // An entry that took spots is an assisted one: the operator decides before
  // the Cabrillo file claims otherwise.
  if (assistedWarning(s.contestFile(), s.contest, readSponsorSettings().categories)) {
    s.beep();
    s.tell("Spots were taken: QZ_ASSISTED is NON-ASSISTED", 3);
    std::string answer;
    while (answer != "Y" && answer != "N") answer = upper(s.ask("Write .CBR as NON-ASSISTED Y/N "));
    // The answer N leaves without the Cabrillo file; the entry file saved above is kept.
    if (answer == "N") {
      s.tell("Set QZ_ASSISTED=ASSISTED in QZCHECK.TXT", 3);
      return;
    }
  }
  // The totals come from the log just read, not from the session, so the score and the QSO lines
  // rest on the same records.
  if (!save(s, cabrilloReport(s.contest, *log, countTotals(*log)))) return;
  s.tell("Creating .LOG and .CBR files. ", 1);
  s.screen().blank(20, 5, 40, 7, s.table(1));
  s.showProgress(static_cast<int>(log->qsos.size()));
  s.tell("Completed  ", 1);
}

void WritePrintFile(CheckSession& s) {
  if (s.nothingToDo()) return;
  std::string answer;
  for (;;) {
    answer = upper(s.ask("All Bands Y/N "));
    s.host.pause(0.2);
    if (answer == "Y" || answer == "N") break;
    s.beep();
  }
  int band = 0;
  // Skipped for all bands, where band stays 0. "20" matches the third text and gives band 3; "30"
  // matches none, beeps and asks again.
  while (answer == "N" && band == 0) {
    std::string metres = upper(s.ask("Band (Metres) "));
    s.host.pause(0.2);
    for (int b = 1; b <= kBands; ++b)
      if (metres == bandMetres(b)) band = b;
    if (band == 0) s.beep();
  }
  auto log = rereadContest(s);
  if (!log) return;
  ReportFile file = printReport(s.contest, *log, band);
  if (!save(s, file)) return;
  s.tell("Creating Print file " + file.name, 1);
  int lines = 0;
  // Adds 1 for each QSO on the chosen band, or for every QSO when band is 0, so the progress runs
  // to the number of QSOs selected.
  for (const std::string& r : log->qsos) lines += band == 0 || bandIndex(r) == band;
  s.showProgress(lines);
  s.tell("Completed", 1);
}

void WriteSummarySheet(CheckSession& s) {
  if (s.nothingToDo()) return;
  // Picks up a recount that is still wanted; otherwise the session's figures are used without
  // reading the file.
  if (!LoadTotals(s)) return;
  s.tell("Preparing Summary Sheet", 2);
  if (!save(s, summaryReport(s.contest, s.log, s.totals))) return;
  s.tell("Summary Sheet Complete", 1);
}

void WriteAdif(CheckSession& s) {
  if (s.nothingToDo()) return;
  auto log = rereadContest(s);
  if (!log) return;
  AdifExport adif = adifText(*log, s.totals.qsoCount);
  if (!save(s, adifReport(s.contest, adif))) return;
  s.tell("Creating ADIF file. ", 1);
  s.screen().blank(20, 5, 40, 7, s.table(1));
  s.showProgress(static_cast<int>(log->qsos.size()));
  // The file is already written at this point; the messages tell the operator which records were
  // skipped.
  for (const AdifSkip& skip : adif.skipped) s.tell(skip.message, 5);
  s.tell("Completed  ", 1);
}

void ShowRateAnalysis(CheckSession& s) {
  if (s.nothingToDo()) return;
  Screen& sc = s.screen();
  int fg = s.monochrome ? 7 : 15;
  sc.color(fg, 0);
  sc.clear();
  s.host.pause(1);
  int n = 0;
  for (const HourGroup& g : hourGroups(s.log)) {
    // Groups 0 to 23 fill rows 1 to 24 of the left column, and group 24 starts the right column at
    // row 1. Group 48 gives (48 - 24) % 24 + 1 = 1 and so begins the right column again from the
    // top.
    int row = n < 24 ? n + 1 : (n - 24) % 24 + 1;
    sc.put(row, n < 24 ? 5 : 36, hourGroupLine(g), fg, 0);
    ++n;
    s.host.pause(1);
  }
  sc.put(25, 2, "Press any Key to continue.", fg, 0);
  s.host.readKey();
  sc.color(7, 0);
  sc.clear();
  // The analysis took the whole screen, so title and menu have to be drawn again before the menu
  // loop goes on.
  s.drawTitle();
  s.drawMenu();
}

void showExitScreen(CheckSession& s) {
  Screen& sc = s.screen();
  sc.color(7, 0);
  sc.clear();
  SponsorSettings sponsor = readSponsorSettings();
  const std::string& n = s.contest;
  // The 21 blanks put the postal lines under the text that follows "Disk entries:", which starts
  // after 21 characters as well.
  const std::string lines[] = {
      "     Please send your .LOG file to RSGB on disk, or by email.",
      "     ",
      "     There's no need to send dupe sheets - send only a signed",
      "     summary sheet and your " + n + ".LOG file.  However, you should",
      "     first rename it to your own callsign, for example ZZ9ZZ.LOG",
      "",
      "     " + n + ".SUM is your Summary Sheet.  You should print it,",
      "     complete it as appropriate and sign it.  For email entries,",
      "     edit your " + n + ".SUM file, and append your .LOG file.",
      "     ",
      "     Email entries:  " + sponsor.email,
      "     ",
      "     Disk entries:   RSGB IOTA Contest",
      std::string(21, ' ') + sponsor.post[0],
      std::string(21, ' ') + sponsor.post[1],
      std::string(21, ' ') + sponsor.post[2],
      std::string(21, ' ') + sponsor.post[3],
      "     ",
      "     Do NOT mail a paper copy of your log.",
  };
  int row = 4;
  // Cut to the screen width, because the contact lines come from the settings and may be of any
  // length. The 19 lines fill rows 4 to 22, above the cursor on row 24.
  for (const std::string& line : lines) sc.put(row++, 1, line.substr(0, kCols), 7, 0);
  sc.locate(24, 1);
}

// Returns the exit status: 0 when the operator leaves, 1 when the chosen contest file is damaged.
int runQzicheck(Host& host, const std::optional<std::string>& argument) {
  CheckSession s(host);
  std::optional<std::string> name;
  if (argument && !argument->empty()) {
    // "-test" sets monochrome and leaves "TEST" as the name. If no name is left, chooseContest
    // asks for one.
    std::string arg = upper(*argument);
    if (arg[0] == '-' || arg == "BW") s.monochrome = true;
    if (arg[0] == '-') arg.erase(0, 1);
    arg = contestBaseName(arg);
    if (!arg.empty()) {
      name = arg;
      s.nameFromCommandLine = true;
    }
  }
  Screen& sc = s.screen();
  sc.color(7, 0);
  sc.clear();
  s.drawTitle();
  NameStep step = chooseContest(s, name);
  if (step == NameStep::Quit) return 0;
  if (step == NameStep::Damaged) return 1;
  s.drawMenu();
  for (;;) {
    sc.blank(9, 25, 2, 15, s.table(1));
    sc.put(9, 5, "Select Option 1-9 ", 15, 1);
    std::string input = lineInput(host, "", 6);
    if (input == "END" || input == "QUIT" || input == "FIN") break;
    long long option = valueOf(input);
    // Numbers outside 0 to 9 only beep and ask again; 0 and 9 both leave the menu.
    if (option < 0 || option > 9) {
      s.beep();
      continue;
    }
    if (option == 0 || option == 9) break;
    switch (option) {
      case 1: EditRecords(s); break;
      case 2: WriteDupeSheets(s); break;
      case 3: WriteMultSummary(s); break;
      case 4: WriteEntryFile(s); break;
      case 5: WritePrintFile(s); break;
      case 6:
        WriteSummarySheet(s);
        // After a summary sheet the contest is chosen anew. A name from the command line is used
        // again, and LoadTotals then returns at once if that file is still counted; otherwise the
        // operator types the next name.
        step = chooseContest(s, s.nameFromCommandLine ? std::optional<std::string>(s.contest) : std::nullopt);
        if (step == NameStep::Quit) return 0;
        if (step == NameStep::Damaged) return 1;
        s.drawMenu();
        break;
      case 7: WriteAdif(s); break;
      case 8: ShowRateAnalysis(s); break;
    }
  }
  // Reached only by leaving the menu; QUIT at the name question returns earlier, without this
  // screen.
  showExitScreen(s);
  return 0;
}

}  // namespace qz::check
