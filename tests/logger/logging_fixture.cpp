#include "logging_fixture.h"

#include <gtest/gtest.h>

#include "logger/setup_questions.h"

namespace qz::test {

LoggingScreenFixture::LoggingScreenFixture() {
  std::string error;
  EXPECT_TRUE(ContestFile::create("TEST.ALL", "V1.00", error)) << error;
  EXPECT_TRUE(file.open("TEST.ALL", error)) << error;
  run.contest = "TEST";
  run.band = 3;
  applyMode(run, "CW");
  run.modeCategory = "CW";
  settings.config = &config;
  ctx.commandSettings = &settings;
}

std::optional<LoopExit> LoggingScreenFixture::runScreen() {
  try {
    return RunLoggingScreen(ctx);
  } catch (const ScriptExhausted&) {
    return std::nullopt;
  }
}

void LoggingScreenFixture::runOut(const std::string& keys) {
  host.type(keys);
  EXPECT_THROW(RunLoggingScreen(ctx), ScriptExhausted);
}

CommandAction LoggingScreenFixture::word(const std::string& w) {
  CommandContext c(host, run, ctx.soundOn, insert, settings);
  c.logging = &ctx;
  return DispatchWord(c, w);
}

}  // namespace qz::test
