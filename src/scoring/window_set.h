#pragma once
// The logging screen's windows gathered with the state they keep between
// openings (multiplier view, continent page, log window position), so the
// logging loop holds one object and calls each window by its name.
#include <string>

#include "platform/host.h"
#include "scoring/iota_window.h"
#include "scoring/island_lists.h"
#include "scoring/log_window.h"
#include "scoring/score_window.h"
#include "scoring/station_window.h"
#include "scoring/window_colours.h"

namespace qz {

class WindowSet {
 public:
  WindowSet(Host& host, ContestLog& log) : host_(host), log_(log) {}

  // What the windows read; the loop keeps these current.
  WindowColours colours;
  EntryCategories categories;
  IslandNameOf islandName;
  int band = 3;              // the current band, 1 to 5
  bool reportsFixed = true;  // every report 59(9): no report-sent column
  bool soundOn = true;

  // Kept between openings.
  int multView = kBothModes;
  int continentPage = 1;
  LogWinState logWin;

  void ScoreWin(bool closing = false) {
    qz::ScoreWin(host_.screen(), log_, colours, band, multView, closing);
  }
  void MultWin() { qz::MultWin(host_.screen(), log_, colours, multView); }
  // F3: the next view, then the multiplier and score windows.
  void NextMultView() {
    multView = qz::NextMultView(multView);
    MultWin();
    ScoreWin();
  }
  bool IotaWin(const std::string& reference) {
    return qz::IotaWin(host_, log_, colours, reference, band, categories, islandName, soundOn);
  }
  bool StationWin(const std::string& call) {
    return qz::StationWin(host_, log_, colours, call, soundOn);
  }
  // The lists keep the screen until a key other than their paging keys,
  // which is returned; the caller then redraws the logging screen.
  Key IotaList() { return qz::IotaList(host_, log_, colours, categories.mode, continentPage); }
  Key BandList() { return qz::BandList(host_, log_, colours, categories.mode, band); }
  void LogWin(int keyCode) {
    qz::LogWin(host_, log_, colours, reportsFixed, logWin, keyCode, soundOn);
  }
  // The log window ending with the newest QSO (after a commit).
  void LogWinToEnd() {
    logWin.last = kQsoLimit + 1;
    LogWin(logkey::Redraw);
  }

 private:
  Host& host_;
  ContestLog& log_;
};

}  // namespace qz
