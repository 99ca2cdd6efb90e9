// The real-time logger.
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "core/configuration.h"
#include "core/contest_file.h"
#include "logger/startup.h"
#include "logger/logging_screen_session.h"
#include "logger/program_options.h"
#include "logger/startup_parts.h"
#include "platform/real_host.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
  const std::string argument = argc > 1 ? argv[1] : "";
  if (auto status = qz::answerProgramOption(argument, std::cout, std::cerr)) return *status;
  qz::RealHostOptions options;
  options.refuseBlindTerminal = true;
  // The sound device is a setting of the configuration, needed before the host exists.
  if (auto lines = qz::readLines(qz::kConfigurationFile)) {
    options.sound = qz::parseConfiguration(*lines, false).devices.sound;
  }
  std::unique_ptr<qz::Host> host;
  try {
    host = qz::makeRealHost(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qziota: %s\n", e.what());
    return 1;
  }
  qz::LoggingLoop logging;
  const int status = qz::RunLogger(*host, argument, qz::StandardStartupParts(), logging);
  // What the run leaves on the screen stays on the terminal once the screen is
  // given back: a failure's message on stderr, the closing score window of a
  // normal end on stdout, each in the encoding the screen was shown in.
  std::vector<std::string> rows;
  for (int row = 1; row <= qz::kRows; ++row) {
    std::string text = host->screen().rowText(row);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (status != 0 && text.empty()) continue;
    rows.push_back(qz::terminalText(text));
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  host.reset();
  for (const std::string& line : rows) std::fprintf(status != 0 ? stderr : stdout, "%s\n", line.c_str());
  return status;
}
