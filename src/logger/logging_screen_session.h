#pragma once
// The logging screen as the logger's run starts it, over the run's session.
#include "logger/startup.h"

namespace qz {

class LoggingLoop : public LoggingScreen {
 public:
  LoggingExit run(LoggerSession& session) override;
};

}  // namespace qz
