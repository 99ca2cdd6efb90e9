#include "checker/checker_main.h"

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "checker/batch_mode.h"
#include "checker/check_program.h"

namespace qz::check {

int qzicheckMain(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (wantsBatch(args)) return runBatch(args, std::cout, std::cerr);
  std::cerr << "qzicheck: the terminal screen is not available in this build; use --write (see --help)\n";
  return 2;
}

}  // namespace qz::check
