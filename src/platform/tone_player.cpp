/*
 * Queues tones and plays them in order on a thread started by the constructor. Requests become
 * segments that are pushed under the mutex; run() takes one at a time and plays it with the mutex
 * released, so queueing and stopping do not wait for the sound. stop() and the destructor empty
 * the queue and cut the current segment short through stop_.
 */
#include "platform/tone_device.h"

#include <chrono>
#include <cmath>
#include <numbers>

namespace qz {

namespace {
double steadyNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

ToneSegment toneSegment(double hz, double ticks) {
  double seconds = ticks > 0 && std::isfinite(ticks) ? ticks / kTicksPerSecond : 0;
  // The negated range also turns NaN into silence; 20 Hz is kept, 20000 Hz is not.
  if (!(hz >= 20 && hz < 20000)) hz = 0;
  return {hz, seconds};
}

std::vector<std::int16_t> synthesize(const ToneSegment& segment, int rate, long long samples) {
  std::vector<std::int16_t> out(static_cast<size_t>(std::max(0LL, samples)), 0);
  if (segment.hz <= 0 || samples <= 0) return out;
  constexpr double amplitude = 0.3 * 32767;
  // Fades of 3 ms, shorter for very short tones.
  long long fade = std::min<long long>(rate * 3 / 1000, samples / 4);
  double step = 2 * std::numbers::pi * segment.hz / rate;
  for (long long i = 0; i < samples; ++i) {
    double gain = 1;
    // At 44100 samples a second a fade takes 132 samples; a tone of only 200 samples gets 50 at
    // each end.
    if (fade > 0) {
      if (i < fade) gain = static_cast<double>(i) / fade;
      if (samples - 1 - i < fade) gain = std::min(gain, static_cast<double>(samples - 1 - i) / fade);
    }
    out[static_cast<size_t>(i)] = static_cast<std::int16_t>(std::lround(amplitude * gain * std::sin(step * i)));
  }
  return out;
}

// thread_ is declared last, so the queue, mutex and flags exist before run() uses them.
TonePlayer::TonePlayer(std::unique_ptr<ToneOutput> output)
    : output_(std::move(output)), thread_([this] { run(); }) {}

TonePlayer::~TonePlayer() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
    queue_.clear();
    // Without this the join below would wait until the current tone had played out.
    if (playing_) stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void TonePlayer::enqueue(const ToneSegment& segment) {
  if (segment.seconds <= 0) return;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(segment);
  }
  wake_.notify_all();
}

void TonePlayer::tone(double hz, double ticks) { enqueue(toneSegment(hz, ticks)); }
void TonePlayer::silence(double ticks) { enqueue(toneSegment(0, ticks)); }
void TonePlayer::beep() { enqueue({kBeepHz, kBeepSeconds}); }

void TonePlayer::stop() {
  std::lock_guard lock(mutex_);
  queue_.clear();
  if (playing_) stop_ = true;
}

double TonePlayer::queuedSeconds() const {
  std::lock_guard lock(mutex_);
  double total = 0;
  for (const auto& s : queue_) total += s.seconds;
  if (playing_) total += std::max(0.0, currentSeconds_ - (steadyNow() - currentStart_));
  return total;
}

void TonePlayer::drain() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return queue_.empty() && !playing_; });
}

void TonePlayer::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (queue_.empty()) {
      lock.unlock();
      output_->idle();
      lock.lock();
      done_.notify_all();
      // The condition looks at the queue again, so a segment queued while idle() ran unlocked is
      // not missed.
      wake_.wait(lock, [this] { return quit_ || !queue_.empty(); });
    }
    if (quit_) break;
    ToneSegment segment = queue_.front();
    queue_.pop_front();
    stop_ = false;  // a stop() before this segment was queued does not concern it
    playing_ = true;
    currentSeconds_ = segment.seconds;
    currentStart_ = steadyNow();
    lock.unlock();
    output_->play(segment, stop_);
    lock.lock();
    playing_ = false;
  }
  done_.notify_all();
}

}  // namespace qz
