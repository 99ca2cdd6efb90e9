#include "logger/command_shell.h"

#include <filesystem>
#include <system_error>

namespace qz {

bool CommandShell(Host& host, const RunState& run, ContestFile& file, std::string& error) {
  Screen& s = host.screen();
  // The name the file was found under (its case as on the medium).
  const std::string name = file.path().empty() ? contestFileName(run.contest) : file.path();
  s.color(7, 0);
  s.clear();
  s.put(1, 1, "Going to DOS - Type EXIT to return to logging", 7, 0);
  host.pause(1);
  file.close();
  bool started = host.runShell();
  for (;;) {
    std::error_code ec;
    if (std::filesystem::exists(name, ec)) break;
    if (!started) {
      // Without a command interpreter the operator cannot move; the logger goes back itself.
      std::filesystem::current_path(run.directory, ec);
      if (ec || !std::filesystem::exists(name, ec)) {
        error = name + " cannot be found in " + run.directory;
        return false;
      }
      break;
    }
    s.color(7, 0);
    s.clear();
    s.put(1, 1, " Your log " + run.contest + ".ALL cannot be found. ", 14, 0);
    s.put(2, 1, " You must change to directory " + run.directory + " before using EXIT.", 14, 0);
    host.pause(5);
    started = host.runShell();
  }
  // Whatever was done to the file in the shell, the next append starts a line of its own.
  if (file.open(name, error) && file.finishLastLine(error)) return true;
  error = "Cannot open " + name + ": " + error;
  return false;
}

}  // namespace qz
