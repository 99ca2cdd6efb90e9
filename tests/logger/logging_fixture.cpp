/*
 * Builds a logging screen around one empty contest file and drives it with queued keys or single
 * command words. The constructor must run first, since the other helpers use the run, context and
 * file it prepares.
 */
#include "logging_fixture.h"

#include <gtest/gtest.h>

#include "logger/setup_questions.h"
#include "support/qso_entries.h"

namespace qz::test {

LoggingScreenFixture::LoggingScreenFixture() {
  std::string error;
  // EXPECT because ASSERT returns from the function, which a constructor does not allow.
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
    // The screen stopped waiting for a key; its state stays in the fixture for checks.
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

QsoEntry LoggingScreenFixture::cwQso(const std::string& call, int band, const std::string& time) {
  QsoEntry e = test::entryOf(call, band, 1);
  e.time = time;
  return e;
}

void LoggingScreenFixture::writeLogOf(int count) {
  file.close();
  std::string bytes;
  // One pass fills memory and file bytes alike; the log is not cleared first, so both agree only
  // if it starts empty.
  for (int q = 1; q <= count; ++q)
    bytes += LogQso(log, cwQso("G" + std::to_string(q) + "AA"), ctx.own).record + "\r\n";
  ContestHeader header;
  header.qsoCount = count;
  std::string head = formatHeader(header) + "\r\n";
  for (int i = 0; i < kStationLines; ++i) head += std::string(kRecordLength, ' ') + "\r\n";
  dir.write("TEST.ALL", head + bytes);
  std::string error;
  EXPECT_TRUE(file.open("TEST.ALL", error)) << error;
}

}  // namespace qz::test
