#include "checker/checker_main.h"

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "checker/batch_mode.h"
#include "checker/check_program.h"
#include "checker/report_text.h"

// The terminal host comes with the platform library; until a build has it,
// only batch mode is offered.
#if __has_include("platform/real_host.h")
#include "platform/real_host.h"
#define QZ_CHECKER_HAS_TERMINAL 1
#endif

namespace qz::check {

int qzicheckMain(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (wantsBatch(args)) return runBatch(args, std::cout, std::cerr);
  if (args.size() > 1) {
    std::cerr << "qzicheck: one contest name at most (see qzicheck --help)\n";
    return 2;
  }
#ifdef QZ_CHECKER_HAS_TERMINAL
  std::optional<std::string> argument;
  if (!args.empty()) argument = args[0];
  std::vector<std::string> lastScreen;
  int status = 0;
  // Keys typed blind (input from a file or a pipe) would act on a screen nobody
  // sees and the screen would land in whatever stdout is: scripts have --write.
  std::unique_ptr<Host> host;
  try {
    RealHostOptions options;
    options.refuseBlindTerminal = true;
    host = makeRealHost(options);
  } catch (const std::exception& e) {
    std::cerr << "qzicheck: " << e.what() << "; for scripts use --write (see qzicheck --help)\n";
    return 1;
  }
  try {
    status = runQzicheck(*host, argument);
  } catch (const EndRequested&) {
    return 0;  // asked to end (hang-up, SIGTERM): what was typed is written; nobody reads on
  } catch (const std::exception& e) {
    host.reset();
    std::cerr << "qzicheck: " << e.what() << "\n";
    return 2;
  }
  for (int row = 1; row <= kRows; ++row)
    lastScreen.push_back(trimRight(host->screen().rowText(row)));
  // The terminal is given back now; the sending instructions stay readable.
  host.reset();
  while (!lastScreen.empty() && lastScreen.back().empty()) lastScreen.pop_back();
  for (const std::string& line : lastScreen) std::cout << line << "\n";
  return status;
#else
  std::cerr << "qzicheck: this build has no terminal screen; use --write (see qzicheck --help)\n";
  return 2;
#endif
}

}  // namespace qz::check
