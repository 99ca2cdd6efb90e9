/*
 * Runs the logging loop: each pass takes one entry from RunEntry and acts on its outcome, until
 * the run ends or a commit returns false. Outcomes that can change the date, band or colours end
 * in a full redraw, while a logged QSO or an abandoned entry goes straight to the next pass. The
 * state travels in the LoggingContext, whose optional callbacks are used where they are set.
 */
#include "logger/logging_screen.h"

#include <random>

#include "logger/commands.h"
#include "logger/shared_session.h"
#include "toolkit/error_beep.h"

namespace qz {

namespace {

// Takes exactly eight characters: digits in pairs, with '-' or '/' between them. As both parts are
// known to be two digits, comparing them as text orders them like numbers, so "09" lies between
// "01" and "12". The day's limit is 31 in every month.
bool plainLogDate(const std::string& d) {
  if (d.size() != 8) return false;
  for (int i : {0, 1, 3, 4, 6, 7})
    if (d[static_cast<size_t>(i)] < '0' || d[static_cast<size_t>(i)] > '9') return false;
  return (d[2] == '-' || d[2] == '/') && (d[5] == '-' || d[5] == '/') && d.substr(0, 2) >= "01" &&
         d.substr(0, 2) <= "31" && d.substr(3, 2) >= "01" && d.substr(3, 2) <= "12";
}

// The date question when no setup questions are plugged in.
void askDate(LoggingContext& ctx) {
  if (ctx.askLogDate) {
    ctx.askLogDate();
    return;
  }
  Screen& s = ctx.host.screen();
  for (;;) {
    s.blank(25, 1, 70, ctx.colours.messageFg, ctx.colours.messageBg);
    s.locate(25, 2);
    s.color(ctx.colours.messageFg, ctx.colours.messageBg);
    std::string d = lineInput(ctx.host, "Date for Log (dd-mm-yy) ", 8);
    if (plainLogDate(d)) {
      ctx.run.logDate = d;
      s.blank(25, 1, 70, ctx.colours.messageFg, ctx.colours.messageBg);
      return;
    }
    ErrorBeep(ctx.host, ctx.soundOn);
  }
}

// The result of a set randomDigit is used as it is. Otherwise one engine, seeded at the first
// call, serves all later ones, and the remainder by 10 gives 0 to 9.
int digitOf(LoggingContext& ctx) {
  if (ctx.randomDigit) return ctx.randomDigit();
  static std::minstd_rand engine{std::random_device{}()};
  return static_cast<int>(engine() % 10);
}

}  // namespace

// The three callbacks hold a reference to data, not a copy, so data must outlive every use of
// them, including the islandName that syncWindows hands to the windows.
void useReferenceData(LoggingContext& ctx, const ReferenceData& data) {
  ctx.lookupCountry = [&data](const std::string& call) {
    CountryInfo c = data.lookupCall(call);
    return CountryFound{c.number, c.name, c.continent, c.key};
  };
  ctx.islandName = [&data](const std::string& reference) { return data.islandNameOf(reference); };
  ctx.islandListed = [&data](const std::string& reference) { return data.islandListed(reference); };
}

// The window set gets its own values here, so a change of band, mode, report style or sound in ctx
// reaches it only at the next call.
void syncWindows(LoggingContext& ctx) {
  WindowSet& w = ctx.windows;
  w.band = ctx.run.band;
  w.reportsFixed = ctx.run.rstAlways == 'Y';
  w.soundOn = ctx.soundOn;
  w.categories.mode = ctx.run.modeCategory;
  w.categories.operators.assign(1, ctx.run.multiOp ? 'M' : 'S');
  w.islandName = ctx.islandName;
}

void DrawLoggingScreen(LoggingContext& ctx) {
  Screen& s = ctx.host.screen();
  const bool fixed = ctx.run.rstAlways == 'Y';
  syncWindows(ctx);
  // The whole screen: lists, boxes and an old layout's columns leave nothing behind.
  s.color(ctx.colours.screenFg, ctx.colours.screenBg);
  s.clear();
  DateLine(ctx);
  const int fg = ctx.titleFg, bg = ctx.headerBg;
  s.blank(14, 1, 44, fg, bg);
  s.put(14, 1, " Band", fg, bg);
  s.put(14, 7, "Time", fg, bg);
  s.put(14, 13, "QSO", fg, bg);
  s.put(14, 18, "Call", fg, bg);
  if (fixed) {
    s.put(14, 31, "RST", fg, bg);
    s.put(14, 36, "Srl IOTA", fg, bg);
  } else {
    s.put(14, 27, "RST Out In", fg, bg);
    s.put(14, 40, "Srl IOTA", fg, bg);
  }
  ctx.windows.LogWin(logkey::Redraw);
  ctx.windows.IotaWin(ctx.log.lastIota);
  RateScreenWork(ctx);
  if (ctx.share) {
    ctx.share->marker = "\n";  // the cleared screen shows none yet
    ShareMarker(ctx);
  }
}

LoopExit RunLoggingScreen(LoggingContext& ctx) {
  struct TickOff {  // the entry's clock updates never outlive the loop
    Host& host;
    ~TickOff() { host.setTick(nullptr); }
  } tickOff{ctx.host};

  KeyerCalibration(ctx);
  DrawLoggingScreen(ctx);
  if (ctx.log.count() >= kQsoLimit)
    LogFullMessage(ctx, "The log is full: " + std::to_string(kQsoLimit) + " QSOs. " + kLogFullAdvice);
  for (;;) {
    ctx.host.screen().color(ctx.colours.screenFg, ctx.colours.screenBg);
    // Made before each entry because RunEntry picks the report up when it starts a fresh one.
    if (ctx.run.randomRst)
      ctx.randomReport = RandomRst(ctx.run.modeText, [&ctx] { return digitOf(ctx); });
    EntryOutcome outcome = RunEntry(ctx);
    switch (outcome.kind) {
      case EntryOutcome::Qso:
        // A false result leaves the loop at once, so ShareFlush is not reached for that entry.
        if (!CommitQso(ctx)) return LoopExit::LimitReached;
        ShareFlush(ctx);  // the commit is over: now it goes to the other stations
        break;
      case EntryOutcome::NewEntry:
        break;
      case EntryOutcome::End:
        return LoopExit::End;
      case EntryOutcome::DayChange:
        askDate(ctx);
        DrawLoggingScreen(ctx);
        break;
      case EntryOutcome::LoopCommand: {
        // A command that matches no branch, such as the REDRAW that RunEntry returns after F4 or
        // F5, gets just the redraw at the end.
        const std::string& c = outcome.command;
        if (c == "BAND") {
          // Setup questions that return false end the run just as END does.
          if (ctx.setupQuestions && !ctx.setupQuestions()) return LoopExit::End;
        } else if (c == "RESET" || c == "COLOUR") {
          if (ctx.applyColours) ctx.applyColours();
        } else if (c == "B160") {
          // The band stays as it was; only the beep and the redraw follow.
          ErrorBeep(ctx.host, ctx.soundOn);
        } else if (c.size() == 3 && c[0] == 'B') {
          // For B20, "20" is compared with the metres of bands 1 to 5; without a match the band is
          // kept.
          for (int band = 1; band <= 5; ++band)
            if (c.substr(1) == metresOfBand(band)) ctx.run.band = band;
        }
        // Everything again from the keyer's calibration on; the new colours on a clear screen.
        if (c == "RESET" || c == "COLOUR" || c == "RATE") KeyerCalibration(ctx);
        if (c == "COLOUR") {
          ctx.host.screen().color(ctx.colours.screenFg, ctx.colours.screenBg);
          ctx.host.screen().clear();
        }
        // Has to follow the band change, since the drawing passes the band on to the windows.
        DrawLoggingScreen(ctx);
        break;
      }
    }
  }
}

}  // namespace qz
