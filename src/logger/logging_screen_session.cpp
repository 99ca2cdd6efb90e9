#include "logger/logging_screen_session.h"

#include "core/spots_record.h"
#include "logger/commands.h"
#include "logger/logging_screen.h"
#include "logger/setup_questions.h"
#include "logger/shared_session.h"
#include "station/keyer.h"
#include "station/keyer_choice.h"
#include "station/rig_setup.h"
#include "station/voice_keyer.h"

namespace qz {

LoggingExit LoggingLoop::run(LoggerSession& s) {
  WindowSet windows(s.host, s.log);
  LoggingContext ctx(s.host, s.editor, s.insert, s.run, s.log, s.file, s.operatingTime, windows);
  ctx.own = {s.station.lines.call, s.station.lines.ownIota, s.station.ownCountry.key};
  ctx.soundOn = s.soundOn;
  useReferenceData(ctx, s.reference);
  SkedLoad(ctx.skeds, SkedFilePath(s.file.path(), s.run.contest));

  // Cells keep background 0 on the status rows; palette entry 0 gives the tint.
  ctx.applyColours = [&] {
    windows.colours = windowColoursOf(s.config.colours, s.run.colours.monochrome);
    const WindowColours& w = windows.colours;
    ctx.colours.entryFg = s.run.colours.monochrome ? w.text : s.config.colours.qso;
    ctx.colours.entryBg = 0;
    ctx.colours.messageFg = 15;
    ctx.colours.messageBg = 0;
    ctx.colours.emphasisFg = w.emphasisFg();
    ctx.colours.emphasisBg = w.window;  // emphasis is bright text on the window colour
    ctx.colours.screenFg = w.text;
    ctx.colours.screenBg = 0;
    ctx.messageColours = {w.text, w.window, 0};
    ctx.titleFg = w.headerFg();
    ctx.headerBg = w.headerBg();
  };
  ctx.applyColours();

  SetupHooks hooks = SessionSetupHooks(s);
  // The questions beep through the session's sound switch: hand them the loop's live one.
  ctx.setupQuestions = [&] {
    s.soundOn = ctx.soundOn;
    return SetupQuestions(s.host, s.editor, s.insert, s.run, hooks) == SetupResult::Done;
  };
  ctx.askLogDate = [&] {
    s.soundOn = ctx.soundOn;
    DateQuestion(s.host, s.run, hooks);
  };

  // The radio was chosen by the port questions of the start-up; the line
  // settings are taken again here.
  RigLineSettings(s.rig, s.config);
  AttachRig(ctx, s.rig);

  CommandSettings commands;
  commands.config = &s.config;
  commands.writeConfiguration = [&] {
    s.soundOn = ctx.soundOn;  // the loop's copy is the live one
    if (s.parts.writeConfiguration) s.parts.writeConfiguration(s);
  };
  ctx.commandSettings = &commands;

  Keyer keyer(s.host, s.config, MakeKeyerDevice(s.host, s.config, s.rig.radio()));
  ctx.keyer = &keyer;
  VoiceKeyer voice(s.host, VoiceFolder(s.config, s.file.path()),
                   MakeVoicePtt(s.host, s.config, s.rig.radio()));
  ctx.voiceKeyer = &voice;

  // The cluster node, reached in the background from the first tick on; the
  // login is the own callsign unless QZ_CLUSTERCALL gives another.
  std::optional<Cluster> cluster;
  if (std::optional<ClusterSettings> node = ParseClusterAddress(s.config.spots.cluster)) {
    std::string own = s.station.lines.call;
    while (!own.empty() && own.back() == ' ') own.pop_back();
    node->login = s.config.spots.clusterCall.empty() ? own : s.config.spots.clusterCall;
    cluster.emplace(*node);
    ctx.cluster = &*cluster;
  }
  ctx.spots.setMaxAge(s.config.spots.spotAge * 60.0);
  ctx.spotsRecordPath = SpotsRecordPath(s.file.path(), s.run.contest);

  // Asked to end (the terminal closed, SIGTERM): Enter finishes the QSO being
  // typed field by field, with the usual checks, so a complete one is logged.
  s.host.setFinishingKeys(std::vector<Key>(8, Key::character(chr::Enter)));
  // The loop's sound switch is the live one, also when an end request unwinds the loop.
  struct KeepSound {
    LoggerSession& s;
    LoggingContext& ctx;
    ~KeepSound() { s.soundOn = ctx.soundOn; }
  } keepSound{s, ctx};
  // The log shared with the other stations, when the settings name a server.
  std::unique_ptr<ShareSession> share = std::move(s.share);
  if (!s.config.share.empty()) {
    if (!share)
      share = OpenShareSession(s.config.share, s.config.node, s.run.contest, s.file.path());
    if (!share) {
      s.host.screen().put(25, 2, "QZ_NODE (A to Z) is not set - the log is not shared", 15, 0);
      s.host.pause(3);
    } else if (!StartSharing(ctx, *share)) {
      return LoggingExit::End;
    }
  }
  struct Unshare {
    LoggingContext& ctx;
    ~Unshare() { StopSharing(ctx); }
  } unshare{ctx};
  // The QSO limit ends the run as END does: header, configuration, end message.
  RunLoggingScreen(ctx);
  return LoggingExit::End;
}

}  // namespace qz
