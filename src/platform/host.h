#pragma once
// Everything the programs need from the machine, behind one interface that is
// handed to the code needing it: the real host drives the terminal, the sound
// output, serial lines and the printer; the test host scripts and records them.
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/devices.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/voice_device.h"

namespace qz {

struct Date {
  int day = 1;
  int month = 1;
  int year = 2000;  // four digits
};

// Thrown by readKey once the program has been asked to end (hang-up, SIGTERM)
// and its finishing keys are used up: the program unwinds to its end.
struct EndRequested : std::exception {
  const char* what() const noexcept override { return "asked to end"; }
};

class Host {
 public:
  virtual ~Host() = default;

  Screen& screen() { return screen_; }

  // Keyboard. keyWaiting is one poll: it also brings the terminal up to date
  // and fires the one-second tick when the second has changed.
  virtual bool keyWaiting() = 0;
  // Waits for a key (firing the tick meanwhile) and returns it.
  virtual Key readKey() = 0;
  // Waits at most the given seconds for a key, firing the tick meanwhile; true
  // when one is waiting. The default polls keyWaiting once a millisecond of
  // the clock; the real host sleeps in the kernel until a key, the next
  // second or the end of the wait, whichever comes first.
  virtual bool waitForKey(double seconds);
  virtual bool capsLock() = 0;
  // True when Esc or Ctrl+C is among the keys typed so far (the abort keys of
  // a message being sent); the other keys stay where they are.
  virtual bool abortKeyTyped() = 0;
  // Drops every key typed so far.
  virtual void flushKeys() = 0;

  // Clock.
  virtual double timeOfDay() = 0;  // seconds since midnight, with fractions
  virtual Date date() = 0;
  // Waits the given seconds (fractions allowed), keeping the screen current.
  virtual void pause(double seconds) = 0;
  // The monotonic clock in seconds, and a wait to an absolute point on it: the
  // keyer's timing. The wait does nothing else (no tick, no screen, no keys),
  // so that it ends on time.
  virtual double monotonicSeconds() = 0;
  virtual void waitUntil(double deadline) = 0;
  // A short wait while a keyer device or the sound works on its own: at
  // most the given seconds, ending early for a key (kept for later), asleep
  // meanwhile. The default waits on the monotonic clock.
  virtual void nap(double seconds) { waitUntil(monotonicSeconds() + seconds); }

  virtual ToneDevice& tone() = 0;

  // Opens the serial device (a path such as /dev/ttyS0) with the line settings.
  virtual std::unique_ptr<SerialLine> openSerial(const std::string& device,
                                                 const LineSettings& settings,
                                                 OpenFailure& failure) = 0;
  // Opens a byte stream to a network server (loopback or a named host) on
  // the port, as a line without modem control, without waiting for the
  // connection: the line is not ready() until it is made; null when the
  // server cannot be reached at all.
  virtual std::unique_ptr<SerialLine> openTcp(const std::string& host, int port,
                                              OpenFailure& failure);

  // The sound card for recorded messages (the voice keyer); null when there is none.
  virtual std::unique_ptr<VoiceDevice> openVoice();

  // Opens a datagram line to a network server (loopback or a named host) on
  // the port: each write is one datagram; null when the name is unknown.
  virtual std::unique_ptr<SerialLine> openUdp(const std::string& host, int port,
                                              OpenFailure& failure);

  // What came first while waiting on a line: bytes, a key, or neither in time.
  enum class LineWait { Bytes, Key, Quiet };
  // Waits at most the given seconds for received bytes on the line or a key,
  // whichever comes first, keeping the screen current; a key (also one whose
  // escape sequence is still arriving) wins, so typing never waits on a radio.
  virtual LineWait waitLineOrKey(SerialLine& line, double seconds);

  // Opens the printer device or spooler command; null when it cannot be opened.
  virtual std::unique_ptr<Printer> openPrinter(const std::string& device) = 0;

  // Runs the command interpreter and returns when the operator leaves it;
  // false when it could not be started. The screen is restored afterwards.
  virtual bool runShell() = 0;
  // Free working memory in bytes.
  virtual long long freeMemory() = 0;

  // The once-a-second tick: a callback run between keystrokes when the second
  // of the clock changes, suspended while the keyer, tuning and backups run.
  void setTick(std::function<void()> tick) { tick_ = std::move(tick); }
  void suspendTick() { ++tickSuspended_; }
  void resumeTick() {
    if (tickSuspended_ > 0) --tickSuspended_;
  }
  bool tickSuspended() const { return tickSuspended_ > 0; }

  // Other descriptors the waits for keys sleep on besides the terminal (a
  // network line's): when one is readable its handler runs, between keys, on
  // the program's own thread. Hosts that cannot wait on them leave the
  // handlers to checkWatches, which the program calls where it polls.
  void watch(int fd, std::function<void()> ready);
  void unwatch(int fd);
  // Runs the handler of every watched descriptor readable now.
  void checkWatches();

  // The terminal closed or the program was told to end (SIGHUP, SIGTERM): the
  // program finishes the record being typed and ends. From then on keyWaiting
  // is always true and readKey hands out the finishing keys the program set
  // (the keys that complete a record, checked as usual), then throws EndRequested.
  void requestEnd() { endRequested_ = true; }
  bool endRequested() const { return endRequested_; }
  void setFinishingKeys(std::vector<Key> keys) { finishingKeys_ = std::move(keys); }

 protected:
  // For readKey: the next finishing key; throws EndRequested when none is left.
  Key finishingKey();
  // Hosts call this from their polls; it runs the tick once per new second.
  void tickIfDue(double now);
  struct Watch {
    int fd;
    std::function<void()> ready;
  };
  const std::vector<Watch>& watches() const { return watches_; }
  // Runs the handlers of the descriptors poll() found readable (revents of
  // the watches in order).
  void runReadyWatches(const std::vector<short>& revents);

 private:
  Screen screen_;
  std::function<void()> tick_;
  int tickSuspended_ = 0;
  long lastSecond_ = -1;
  bool inTick_ = false;
  bool endRequested_ = false;
  std::vector<Key> finishingKeys_;
  size_t finishingUsed_ = 0;
  std::vector<Watch> watches_;
  bool inWatch_ = false;
};

// Holds the once-a-second tick for its own life, however the work ends (a
// key script or a write may throw): for the keyer, backups, the printer and
// the other work that must not be interrupted by the clock.
class TickHold {
 public:
  explicit TickHold(Host& host) : host_(host) { host_.suspendTick(); }
  ~TickHold() { host_.resumeTick(); }
  TickHold(const TickHold&) = delete;
  TickHold& operator=(const TickHold&) = delete;

 private:
  Host& host_;
};

// Plain line input after a prompt at the cursor, as the setup questions use it:
// echoes what is typed in the current colours, Backspace erases, Enter ends.
std::string lineInput(Host& host, const std::string& prompt, int maxLength = 40);

}  // namespace qz
