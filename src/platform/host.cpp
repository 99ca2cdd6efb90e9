/*
 * Supplies the host behaviour that needs no particular machine: the tick, descriptor watches,
 * fallback waits and a line prompt. The waits work by calling keyWaiting over and over, so a
 * derived host's poll decides what else happens meanwhile. Tick and watch handlers run on the
 * caller's stack, and a flag for each stops a handler that polls again from starting another.
 */
#include "platform/host.h"

#include <poll.h>

#include <algorithm>
#include <cmath>

#include "platform/tcp_line.h"
#include "platform/udp_line.h"

namespace qz {

void Host::tickIfDue(double now) {
  long second = static_cast<long>(std::floor(now));
  if (second == lastSecond_) return;
  // Recorded before the checks below, so a second that passes while the tick is suspended is
  // dropped, not made up later.
  lastSecond_ = second;
  if (!tick_ || tickSuspended_ > 0 || inTick_) return;
  inTick_ = true;  // the tick itself may poll the keyboard
  struct Done {    // also when the tick ends in an exception: the next second ticks again
    bool& inTick;
    ~Done() { inTick = false; }
  } done{inTick_};
  tick_();
}

void Host::watch(int fd, std::function<void()> ready) {
  unwatch(fd);
  if (fd >= 0) watches_.push_back({fd, std::move(ready)});
}

void Host::unwatch(int fd) {
  std::erase_if(watches_, [fd](const Watch& w) { return w.fd == fd; });
}

void Host::runReadyWatches(const std::vector<short>& revents) {
  if (inWatch_) return;  // a handler that waits for a key runs no other handler
  inWatch_ = true;
  // Handlers are copied out first because one of them may call watch or unwatch and change
  // watches_ during the loop.
  std::vector<std::function<void()>> due;
  for (size_t i = 0; i < revents.size() && i < watches_.size(); ++i)
    if (revents[i] & (POLLIN | POLLHUP | POLLERR)) due.push_back(watches_[i].ready);
  for (auto& handler : due) handler();
  inWatch_ = false;
}

void Host::checkWatches() {
  if (watches_.empty()) return;
  std::vector<pollfd> fds;
  for (const Watch& w : watches_) fds.push_back({w.fd, POLLIN, 0});
  if (::poll(fds.data(), fds.size(), 0) <= 0) return;
  std::vector<short> revents;
  for (const pollfd& p : fds) revents.push_back(p.revents);
  runReadyWatches(revents);
}

std::unique_ptr<SerialLine> Host::openTcp(const std::string& host, int port, OpenFailure& failure) {
  return openTcpLine(host, port, failure, 0);
}

std::unique_ptr<VoiceDevice> Host::openVoice() { return openAlsaVoice(); }

std::unique_ptr<SerialLine> Host::openUdp(const std::string& host, int port, OpenFailure& failure) {
  return openUdpLine(host, port, failure);
}

Host::LineWait Host::waitLineOrKey(SerialLine& line, double seconds) {
  // Hosts that cannot wait on both at once poll them in turn; each keyboard
  // poll waits a little.
  const double end = timeOfDay() + seconds;
  for (;;) {
    if (keyWaiting()) return LineWait::Key;
    if (line.available() > 0) return LineWait::Bytes;
    const double now = timeOfDay();
    // timeOfDay restarts at 0 at midnight: a 5 second wait begun at 86398 ends at 86403, which is
    // never reached, but 0 is below 86397 and ends it.
    if (now >= end || now < end - seconds - 1) return LineWait::Quiet;  // also past midnight
  }
}

Key Host::finishingKey() {
  if (finishingUsed_ >= finishingKeys_.size()) throw EndRequested();
  return finishingKeys_[finishingUsed_++];
}

bool Host::waitForKey(double seconds) {
  // 0.25 seconds gives 250 polls and a last one below; zero or a negative time still polls once.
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
    // Characters past maxLength are neither stored nor echoed, so each Backspace erases exactly
    // one shown character.
    if (k.ch >= 32 && k.ch < 127 && static_cast<int>(answer.size()) < maxLength) {
      answer += static_cast<char>(k.ch);
      s.print(std::string(1, static_cast<char>(k.ch)));
    }
  }
  return answer;
}

}  // namespace qz
