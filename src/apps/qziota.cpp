// The real-time logger.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "core/configuration.h"
#include "core/contest_file.h"
#include "logger/startup.h"
#include "logger/logging_screen_session.h"
#include "logger/startup_parts.h"
#include "platform/real_host.h"

int main(int argc, char** argv) {
  const std::string argument = argc > 1 ? argv[1] : "";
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
  // A run ended by a failure leaves its message on the terminal once the screen is given back.
  std::vector<std::string> message;
  if (status != 0) {
    for (int row = 1; row <= qz::kRows; ++row) {
      std::string text = host->screen().rowText(row);
      while (!text.empty() && text.back() == ' ') text.pop_back();
      if (!text.empty()) message.push_back(text);
    }
  }
  host.reset();
  for (const std::string& line : message) std::fprintf(stderr, "%s\n", line.c_str());
  return status;
}
