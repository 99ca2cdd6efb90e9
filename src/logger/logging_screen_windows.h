#pragma once
// The windows the logging screen opens: score, multipliers, island status,
// station, the two island lists and the log lines above the entry line. The
// loop calls them through this interface; the log lines are drawn here, the
// others belong to the windows of the score and multiplier displays.
#include <string>

#include "scoring/log_store.h"
#include "platform/host.h"

namespace qz {

class LoggingWindows {
 public:
  virtual ~LoggingWindows() = default;
  virtual void ScoreWin() {}
  virtual void MultWin() {}
  virtual void NextMultView() {}
  virtual void IotaWin(const std::string& /*reference*/) {}
  virtual void StationWin(const std::string& /*call*/) {}
  virtual void IotaList() {}
  virtual void BandList() {}
  // The entry-line layout changed (the report-sent column shown or not).
  virtual void setLayout(bool /*reportsFixed*/) {}
  // The six log lines on rows 16 to 21, scrolled by a key code (55 redraws).
  virtual void LogWin(int keyCode) = 0;
  // Puts the log lines at the end of the log.
  virtual void LogWinToEnd() = 0;
};

// The log lines of the logging screen; the other windows draw nothing yet.
class LogLines : public LoggingWindows {
 public:
  LogLines(Host& host, const ContestLog& log) : host_(host), log_(log) {}
  void LogWin(int keyCode) override;
  void LogWinToEnd() override;
  void setLayout(bool fixed) override { reportsFixed = fixed; }
  bool reportsFixed = true;
  int fg = 7, bg = 0;

 private:
  Host& host_;
  const ContestLog& log_;
  int after_ = 7;  // the QSO after the last line shown
};

}  // namespace qz
