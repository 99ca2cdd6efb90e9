#include "platform/host.h"

#include <algorithm>
#include <cmath>

#include "platform/tcp_line.h"

namespace qz {

void Host::tickIfDue(double now) {
  long second = static_cast<long>(std::floor(now));
  if (second == lastSecond_) return;
  lastSecond_ = second;
  if (!tick_ || tickSuspended_ > 0 || inTick_) return;
  inTick_ = true;  // the tick itself may poll the keyboard
  struct Done {    // also when the tick ends in an exception: the next second ticks again
    bool& inTick;
    ~Done() { inTick = false; }
  } done{inTick_};
  tick_();
}

std::unique_ptr<SerialLine> Host::openTcp(const std::string& host, int port,
                                          OpenFailure& failure) {
  return openTcpLine(host, port, failure, 0);
}

Host::LineWait Host::waitLineOrKey(SerialLine& line, double seconds) {
  // Hosts that cannot wait on both at once poll them in turn; each keyboard
  // poll waits a little.
  const double end = timeOfDay() + seconds;
  for (;;) {
    if (keyWaiting()) return LineWait::Key;
    if (line.available() > 0) return LineWait::Bytes;
    const double now = timeOfDay();
    if (now >= end || now < end - seconds - 1) return LineWait::Quiet;  // also past midnight
  }
}

Key Host::finishingKey() {
  if (finishingUsed_ >= finishingKeys_.size()) throw EndRequested();
  return finishingKeys_[finishingUsed_++];
}

bool Host::waitForKey(double seconds) {
  const long polls = std::lround(std::max(0.0, seconds) * 1000);
  for (long i = 0; i < polls; ++i)
    if (keyWaiting()) return true;
  return keyWaiting();
}

std::string lineInput(Host& host, const std::string& prompt, int maxLength) {
  Screen& s = host.screen();
  s.print(prompt);
  s.showCursor(true);
  std::string answer;
  for (;;) {
    Key k = host.readKey();
    if (k.isExtended()) continue;
    if (k.ch == chr::Enter) break;
    if (k.ch == chr::Backspace) {
      if (!answer.empty()) {
        answer.pop_back();
        s.locate(s.row(), s.col() - 1);
        s.print(" ");
        s.locate(s.row(), s.col() - 1);
      }
      continue;
    }
    if (k.ch >= 32 && k.ch < 127 && static_cast<int>(answer.size()) < maxLength) {
      answer += static_cast<char>(k.ch);
      s.print(std::string(1, static_cast<char>(k.ch)));
    }
  }
  return answer;
}

}  // namespace qz
