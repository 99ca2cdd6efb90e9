#include "station/dtr_keyer.h"

#include <cctype>

namespace qz {

namespace {

// A wait that starts more than this after the last deadline starts the
// chain of deadlines afresh (the keyer was idle, or the machine stalled):
// the mark that follows still gets its full length.
constexpr double kLateSlack = 0.002;
// The sidetone is queued this far ahead of the keyer's clock, so that the
// tone device never runs dry between elements.
constexpr double kSidetoneLead = 0.03;

}  // namespace

std::string PortDevice(const Configuration& config, int port) {
  if (port < 1 || port > 4) return {};
  return config.devices.com[static_cast<size_t>(port - 1)];
}

void DtrKeyer::prepare() {
  lineReady_ = !config_.cwTest && line_.ready(PortDevice(config_, config_.cwPort));
}

void DtrKeyer::stop() {
  host_.tone().stop();
  line_.key(false);
}

bool DtrKeyer::tune(bool on) {
  if (!on) {
    line_.key(false);
    host_.tone().stop();
    return true;
  }
  if (config_.cwTest) {
    // Sidetone mode never keys the transmitter: the carrier is only heard.
    host_.tone().tone(kSidetoneHz, 600 * 18.2);
    return true;
  }
  if (!lineReady_) return false;
  line_.key(true);
  return true;
}

void DtrKeyer::wait(double seconds, double lead) {
  const double now = host_.monotonicSeconds();
  if (now - deadline_ > kLateSlack) deadline_ = now;
  deadline_ += seconds;
  host_.waitUntil(deadline_ - lead);
}

void DtrKeyer::element(bool dah, const std::function<bool()>& aborted) {
  if (aborted()) return;
  if (config_.cwTest) {
    const float mark = dah ? timing_.dah : timing_.dit;
    host_.tone().tone(kSidetoneHz, mark);
    host_.tone().silence(timing_.gap);
    wait(tickSeconds(mark + timing_.gap), kSidetoneLead);
    return;
  }
  if (!lineReady_) return;  // no CW port: nothing is keyed
  if (firstElement_) {
    firstElement_ = false;
  } else {
    wait(countSeconds(timing_.gapCount));
  }
  line_.key(true);
  wait(countSeconds(dah ? timing_.dahCount : timing_.ditCount));
  line_.key(false);
}

void DtrKeyer::space(double lineSeconds, double ticks, const std::function<bool()>& aborted) {
  if (aborted()) return;
  if (config_.cwTest) {
    host_.tone().silence(ticks);
    wait(tickSeconds(ticks), kSidetoneLead);
  } else if (lineReady_) {
    wait(lineSeconds);
  }
}

void DtrKeyer::character(char ch, const std::function<bool()>& aborted) {
  if (ch == ' ' || ch == '\'') {
    const bool half = ch == '\'';  // the apostrophe's short space
    const std::int64_t counts = half ? 3LL * timing_.unit / 5 : 3LL * timing_.unit;
    space(countSeconds(counts), half ? timing_.wordSpace / 5 : timing_.wordSpace, aborted);
    return;
  }
  const std::string_view pattern = MorsePattern(ch);
  if (pattern.empty()) return;
  for (char e : pattern) element(e == '-', aborted);
  space(countSeconds(2LL * timing_.unit), timing_.letterGap(), aborted);
}

bool DtrKeyer::send(const std::string& text, const std::function<bool()>& aborted) {
  for (char c : text) {
    if (aborted()) break;
    character(static_cast<char>(std::toupper(static_cast<unsigned char>(c))), aborted);
  }
  return true;
}

}  // namespace qz
