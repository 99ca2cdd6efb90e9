#pragma once
// The command interpreter the operator can drop into from the logger.
#include <string>

namespace qz {

// $SHELL when it names an executable program by its full path, else /bin/sh.
std::string commandInterpreterPath();
// Runs the program (no arguments) on the terminal as it is and waits for it to
// end; false when it could not be started.
bool runProgram(const std::string& path);

}  // namespace qz
