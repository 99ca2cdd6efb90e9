#pragma once
// The excursion to the command interpreter (DOS) and the check on return that
// the operator is back in the directory of the contest.
#include <string>

#include "core/contest_file.h"
#include "logger/run_state.h"
#include "platform/host.h"

namespace qz {

// Closes the contest file, runs the command interpreter and, once the contest
// file is found again in the current directory, reopens it for appending.
// False with the reason when the file was found but could not be opened.
bool CommandShell(Host& host, const RunState& run, ContestFile& file, std::string& error);

}  // namespace qz
