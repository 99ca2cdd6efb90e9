// DX cluster spots on the logging screen: the node read once a second, row
// 25 told of the connection, the band map (F12, BANDMAP) and its pick, and
// lines typed to the node (CLUSTER) with the window of its last lines.
#include <algorithm>

#include "core/spots_record.h"
#include "logger/band_map.h"
#include "logger/commands.h"
#include "scoring/exchange_rules.h"
#include "spots/island_reference.h"
#include "station/rig.h"
#include "station/rig_replies.h"
#include "toolkit/error_beep.h"
#include "toolkit/window_box.h"

namespace qz {

namespace {

constexpr int kStatusRow = 25, kStatusCol = 40;
constexpr double kStatusSeconds = 3;

bool mixedMode(const RunState& run) { return run.modeCategory == "MIX" || run.multiOp; }

std::string twoDigits(long n) {
  return std::string{static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

// An island the spotter wrote that this logger knows: a reference the entry
// line takes and IOTA.REF names.
bool knownIsland(const LoggingContext& ctx, const std::string& reference) {
  if (!IotaCheck(reference, false).good || IotaIndex(reference).index <= 0) return false;
  return !ctx.islandName || !ctx.islandName(reference).empty();
}

// The run notes, once, beside the contest file that spots reached it.
void noteSpotsTaken(LoggingContext& ctx) {
  if (ctx.spotsRecorded || ctx.spotsRecordPath.empty() || !ctx.cluster) return;
  const Date d = ctx.host.date();
  const long secs = static_cast<long>(ctx.host.timeOfDay());
  const ClusterSettings& node = ctx.cluster->settings();
  const std::string line = "Spots taken from " + node.host + ":" + std::to_string(node.port) +
                           " on " + twoDigits(d.day) + "-" + twoDigits(d.month) + "-" +
                           std::to_string(d.year) + " at " + twoDigits(secs / 3600) + ":" +
                           twoDigits(secs / 60 % 60);
  std::string error;
  ctx.spotsRecorded = RecordSpotsTaken(ctx.spotsRecordPath, line, error);
}

// "Cluster connected" or "Cluster lost" on row 25 while the loop is in a
// logging field, taken away again after a few seconds unless written over.
void showStatus(LoggingContext& ctx, double now) {
  ClusterStatus& st = ctx.clusterStatus;
  Screen& s = ctx.host.screen();
  if (!ctx.clock.inLoggingField || ctx.clock.form != ClockForm::None) return;
  const int row = s.row(), col = s.col(), fg = s.fg(), bg = s.bg();
  if (!st.shown.empty() && now - st.shownAt >= kStatusSeconds) {
    const std::string text = " " + st.shown + " ";
    if (s.text(kStatusRow, kStatusCol, static_cast<int>(text.size())) == text)
      s.blank(kStatusRow, kStatusCol, static_cast<int>(text.size()), ctx.colours.messageFg,
              ctx.colours.messageBg);
    st.shown.clear();
  }
  if (!st.waiting.empty()) {
    s.put(kStatusRow, kStatusCol, " " + st.waiting + " ", ctx.colours.emphasisFg,
          ctx.colours.emphasisBg);
    st.shown = std::move(st.waiting);
    st.waiting.clear();
    st.shownAt = now;
  }
  s.locate(row, col);
  s.color(fg, bg);
}

BandMapView bandMapView(LoggingContext& ctx) {
  BandMapView v;
  v.band = ctx.run.band;
  v.radioHertz = ctx.rig && ctx.rig->port() != 0 ? ctx.rig->hertz() : 0;
  v.colours = ctx.windows.colours;
  v.now = [&ctx] { return ctx.host.monotonicSeconds(); };
  v.lines = [&ctx] {
    return BandMapLines(ctx.log, ctx.spots, ctx.run.band, ctx.run.modeIndex, mixedMode(ctx.run),
                        ctx.host.monotonicSeconds());
  };
  v.version = [&ctx] {
    return ctx.spots.generation() * 100003u + static_cast<std::uint64_t>(ctx.log.count());
  };
  return v;
}

// The radio's mode code for a spot of a mixed contest: the radio's own when
// it is in the spot's mode (CW, or SSB by the spot's end of the band), else
// the radio file's CW code, or its USB code (line 16) above 10 MHz and its
// LSB code (line 17) below. A code that is not one digit, or that the file
// does not map to that mode, keeps the radio's.
char spotModeCode(const LoggingContext& ctx, long hertz, char current) {
  const RadioParameters* p = ctx.rig ? ctx.rig->radio() : nullptr;
  if (!p || !mixedMode(ctx.run)) return current;
  const char wanted = SpotMode(hertz, ctx.run.modeIndex, true) == 1 ? '0' : '1';
  const std::optional<RigMode> now =
      current >= '0' && current <= '9' ? ModeOfCode(*p, current - '0') : std::nullopt;
  if (now && now->digit == wanted) return current;
  const int code = wanted == '0' ? p->cw1 : hertz >= 10'000'000 ? p->ssb1 : p->ssb2;
  if (code < 0 || code > 9) return current;
  const std::optional<RigMode> mode = ModeOfCode(*p, code);
  return mode && mode->digit == wanted ? static_cast<char>('0' + code) : current;
}

// The picked spot: its island kept for the entry, the radio tuned to it (and
// in a mixed contest set to its mode) with the frequency left pushed into the
// quick memory, as a typed frequency does.
void workSpot(LoggingContext& ctx, const BandMapLine& line) {
  ctx.spotPick = {line.spot.call, line.island};
  if (!ctx.rigTuneToEntry || (ctx.rig && (!RigLinked(ctx) || !ctx.rig->hasRadio()))) return;
  const RigReading reading = ctx.rigReading ? ctx.rigReading() : RigReading{};
  ctx.quickMemory.store("QSY", reading, false);
  std::string frequency = FrequencyText(line.spot.hertz);
  frequency = std::string(11 - std::min<size_t>(11, frequency.size()), ' ') + frequency;
  const char mode = spotModeCode(ctx, line.spot.hertz, reading.modeCode);
  const std::string entry = std::string{mode, reading.vfo} + frequency + line.spot.call;
  ctx.callFieldHasText = false;  // the field is given the spot's call
  ctx.rigTuneToEntry(entry);
}

// The band map; the picked call, or nothing when it was closed.
std::optional<std::string> bandMap(LoggingContext& ctx) {
  const BandMapChoice choice = ShowBandMap(ctx.host, bandMapView(ctx));
  if (!choice.picked) return std::nullopt;
  workSpot(ctx, choice.line);
  return choice.line.spot.call;
}

// The node's last lines, kept current until a key is pressed.
void nodeWindow(LoggingContext& ctx) {
  Screen& s = ctx.host.screen();
  const Screen saved = s;
  const WindowColours& c = ctx.windows.colours;
  constexpr int kLines = 20;
  s.showCursor(false);
  std::uint64_t drawn = ~std::uint64_t{0};
  for (;;) {
    if (ctx.cluster->linesReceived() != drawn) {
      drawn = ctx.cluster->linesReceived();
      XXBOX(s, ctx.cluster->connected() ? " Cluster node " : " Cluster node - not connected ", 1, 1,
            23, 80, c.headerFg(), c.headerBg(), c.emphasisFg(), c.window, c.normalFg());
      const auto& lines = ctx.cluster->lastLines();
      const size_t from = lines.size() > kLines ? lines.size() - kLines : 0;
      for (int row = 0; row < kLines; ++row) {
        const size_t i = from + static_cast<size_t>(row);
        std::string text = i < lines.size() ? " " + lines[i] : std::string();
        text.resize(78, ' ');
        for (char& ch : text)  // the node's control bytes are no part of its text
          if (static_cast<unsigned char>(ch) < 32 || ch == 127) ch = ' ';
        s.put(2 + row, 2, text, c.normalFg(), c.window);
      }
      s.put(22, 2, std::string(" Any key: back to logging") + std::string(53, ' '), c.emphasisFg(),
            c.window);
    }
    if (ctx.host.waitForKey(1.0)) break;
  }
  ctx.host.readKey();
  s.restore(saved);
}

void message(CommandContext& ctx, const std::string& text, double seconds) {
  Screen& s = ctx.host.screen();
  s.blank(25, 1, 70, ctx.messageFg, ctx.messageBg);
  s.put(25, 2, text, ctx.messageFg, ctx.messageBg);
  ErrorBeep(ctx.host, ctx.soundOn);
  ctx.host.pause(seconds);
  s.blank(25, 1, 70, ctx.messageFg, ctx.messageBg);
}

}  // namespace

void ClusterClockWork(LoggingContext& ctx) {
  const double now = ctx.host.monotonicSeconds();
  if (ctx.cluster) {
    ctx.cluster->service(ctx.host);
    bool taken = false;
    for (SpotLine& line : ctx.cluster->takeSpots()) {
      Spot spot;
      spot.island = IslandInComment(line.comment,
                                    [&ctx](const std::string& r) { return knownIsland(ctx, r); });
      spot.call = std::move(line.call);
      spot.hertz = line.hertz;
      spot.spotter = std::move(line.spotter);
      spot.comment = std::move(line.comment);
      spot.time = std::move(line.time);
      taken = ctx.spots.add(std::move(spot), now) || taken;
    }
    if (taken) noteSpotsTaken(ctx);
    if (std::optional<std::string> status = ctx.cluster->takeStatus())
      ctx.clusterStatus.waiting = *status;
  }
  ctx.spots.expire(now);
  showStatus(ctx, now);
}

std::optional<CommandResult> BandMapKey(LoggingContext& ctx, const CommandRequest& request) {
  if (request.hotKey != 0 || request.keyCode != scan::F12 || request.fromExchange)
    return std::nullopt;
  const std::optional<std::string> call = bandMap(ctx);
  return CommandResult{CommandResult::ReopenField, "", call ? *call : request.fieldText};
}

CommandAction BandMapCommand(CommandContext& ctx) {
  if (ctx.logging) {
    // The next entry starts with the picked call in its field.
    if (std::optional<std::string> call = bandMap(*ctx.logging)) ctx.logging->savedCall = *call;
  }
  return {CommandAction::NewEntry, 0, "BANDMAP"};
}

CommandAction ClusterCommand(CommandContext& ctx) {
  LoggingContext* l = ctx.logging;
  if (!l || !l->cluster) {
    message(ctx, "No cluster node: set QZ_CLUSTER=host:port in QZCONFIG.TXT", 3);
    return {CommandAction::NewEntry, 0, "CLUSTER"};
  }
  Screen& s = ctx.host.screen();
  s.blank(25, 1, 70, ctx.messageFg, ctx.messageBg);
  s.locate(25, 2);
  s.color(ctx.messageFg, ctx.messageBg);
  std::string line = lineInput(ctx.host, "To the node: ", 60);
  s.blank(25, 1, 75, ctx.messageFg, ctx.messageBg);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  if (!line.empty() && !l->cluster->send(line))
    message(ctx, "The cluster is not connected", 2);
  else
    nodeWindow(*l);
  return {CommandAction::NewEntry, 0, "CLUSTER"};
}

}  // namespace qz
