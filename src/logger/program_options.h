#pragma once
// The options qziota answers before it takes the screen: --help and
// --version. Any other argument beginning with "--" is refused; everything
// else is a contest name (or -NAME, BW) for the start-up.
#include <optional>
#include <ostream>
#include <string>

namespace qz {

// The exit status when argument was an option (its answer written to out,
// or a refusal to err), nothing when it names a contest.
std::optional<int> answerProgramOption(const std::string& argument, std::ostream& out,
                                       std::ostream& err);

}  // namespace qz
