#pragma once
// The logging screen over a new contest TEST.ALL in a temporary directory,
// with the run on 20 m CW: the common ground of the logging-screen tests.
#include <optional>
#include <string>

#include "core/configuration.h"
#include "core/contest_file.h"
#include "logger/commands.h"
#include "logger/logging_screen.h"
#include "support/test_host.h"

namespace qz::test {

struct LoggingScreenFixture {
  TempDir dir;
  HookHost host;
  FieldEditorShared editor;
  int insert = 0;
  RunState run;
  ContestLog log;
  ContestFile file;
  OperatingTime operatingTime{ContestHeader{}};
  WindowSet windows{host, log};
  LoggingContext ctx{host, editor, insert, run, log, file, operatingTime, windows};
  Configuration config;
  CommandSettings settings;

  LoggingScreenFixture();

  // Runs the screen on the keys queued; nullopt when the script ran out first.
  std::optional<LoopExit> runScreen();
  // Runs the screen on the keys until the script runs out: it must not end first.
  void runOut(const std::string& keys);
  // A typed word, dispatched as the logging screen dispatches it.
  CommandAction word(const std::string& w);

  // A CW QSO with a station of England, reports 599, serial 1, on 22 July 2026.
  static QsoEntry cwQso(const std::string& call, int band = 3, const std::string& time = "120000");
  // TEST.ALL made again with QSOs 1 to count (G1AA, G2AA ... on 20 m CW),
  // logged in memory and on disk, and opened again.
  void writeLogOf(int count);
};

}  // namespace qz::test
