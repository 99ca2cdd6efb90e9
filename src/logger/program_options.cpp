/*
 * Settles the command-line arguments that need no screen and returns an exit status for them. An
 * empty result means the argument was not handled here and the start-up goes on with it.
 */
#include "logger/program_options.h"

namespace qz {

namespace {

const char* const kUsage =
    "Usage: qziota [NAME | -NAME | BW]\n"
    "       qziota --help | --version\n"
    "\n"
    "The real-time logger for the IOTA contest. NAME is the contest: its file is\n"
    "NAME.ALL in the current directory, created with the station details when it\n"
    "is new. -NAME or BW select the monochrome screen; without a name the logger\n"
    "asks for one. It needs a terminal of at least 80 columns by 25 rows.\n"
    "\n"
    "Options:\n"
    "  --help     this text\n"
    "  --version  the program's version\n"
    "\n"
    "The settings are in QZCONFIG.TXT of the current directory; the shipped data\n"
    "files are found in the current directory, then in ~/.local/share/qziota, then\n"
    "in the installed share/qziota. See qziota(1); after the contest, qzicheck(1).\n";

}  // namespace

std::optional<int> answerProgramOption(const std::string& argument, std::ostream& out,
                                       std::ostream& err) {
  if (argument == "--help") {
    out << kUsage;
    return 0;
  }
  if (argument == "--version") {
    out << "qziota " << QZ_VERSION << "\n";
    return 0;
  }
  // Searching backwards from position 0 can match only at the start, so this is a prefix test:
  // "--foo" and a bare "--" end with status 2, while "-NAME" passes through to the start-up.
  if (argument.rfind("--", 0) == 0) {
    err << "qziota: unknown option " << argument << " (see qziota --help)\n";
    return 2;
  }
  return std::nullopt;
}

}  // namespace qz
