#pragma once
// Batch mode: qzicheck NAME --write LIST writes the named reports with the
// same code as the menu jobs, without screen, pauses or questions.
#include <iosfwd>
#include <string>
#include <vector>

namespace qz::check {

// The text of qzicheck --help.
std::string batchHelp();

// True when the arguments ask for batch mode or help (anything with "--").
bool wantsBatch(const std::vector<std::string>& args);

// Runs batch mode on the arguments after the program name: prints one line per
// file written on out, problems on err. Exit status: 0 done, 1 contest file
// missing or damaged, 2 wrong arguments, 3 a report could not be written.
int runBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace qz::check
