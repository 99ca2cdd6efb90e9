/*
 * Plays a key script to the program under test on a clock that moves only when the code here moves
 * it. Keys wait in keys_, or in timedKeys_ until now_ reaches their time, so each method that
 * looks at the queue first calls takeDueKeys. Empty polls and advance move now_ and call
 * tickIfDue, which lets timed work run without real waiting. Opened lines, printed text and pauses
 * are recorded in members for the test to inspect.
 */
#include "support/test_host.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace qz::test {

TestHost::TestHost() = default;

TestHost& TestHost::type(const std::string& text) {
  for (unsigned char c : text) keys_.push_back(Key::character(c));
  return *this;
}

TestHost& TestHost::press(Key key) {
  keys_.push_back(key);
  return *this;
}

TestHost& TestHost::pressAt(double monotonic, Key key) {
  timedKeys_.emplace_back(monotonic, key);
  // Keeps the earliest key in front, as takeDueKeys expects; being stable, it leaves keys set for
  // the same time in the order they were added.
  std::stable_sort(timedKeys_.begin(), timedKeys_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return *this;
}

void TestHost::takeDueKeys() {
  while (!timedKeys_.empty() && timedKeys_.front().first <= now_) {
    keys_.push_back(timedKeys_.front().second);
    timedKeys_.pop_front();
  }
}

bool TestHost::abortKeyTyped() {
  takeDueKeys();
  // Looks through the whole queue, not just its front, and removes nothing, so the abort key can
  // still be read later.
  return std::any_of(keys_.begin(), keys_.end(),
                     [](const Key& k) { return k.ch == chr::Esc || k.ch == chr::ctrl('c'); });
}

void TestHost::flushKeys() {
  takeDueKeys();
  keys_.clear();
}

bool TestHost::keyWaiting() {
  takeDueKeys();
  if (!keys_.empty() || endRequested()) {
    idlePolls_ = 0;
    return true;
  }
  if (hangUpWhenDone) {
    requestEnd();
    return true;
  }
  // Each empty poll takes a millisecond of virtual time, so idle loops see the clock move.
  now_ += 0.001;
  tickIfDue(now_);
  if (++idlePolls_ > idlePollLimit) throw ScriptExhausted();
  return false;
}

Key TestHost::readKey() {
  tickIfDue(now_);
  takeDueKeys();
  // Waiting for a key lets the clock run to the next key the script presses later.
  if (keys_.empty() && !timedKeys_.empty()) {
    // Jumps to the next timed key through advance, so ticks due on the way still fire.
    advance(timedKeys_.front().first - now_);
    takeDueKeys();
  }
  if (keys_.empty() && hangUpWhenDone) requestEnd();
  if (keys_.empty() && endRequested()) return finishingKey();
  if (keys_.empty()) throw ScriptExhausted();
  Key k = keys_.front();
  keys_.pop_front();
  idlePolls_ = 0;
  return k;
}

void TestHost::pause(double seconds) {
  pauses.push_back(seconds);
  // Read before the clock moves, so the record shows the row as it stood when the pause began.
  std::string message = screen().text(kRows, 2, kCols - 1);
  while (!message.empty() && message.back() == ' ') message.pop_back();
  messagesAtPause.push_back(message);
  advance(seconds);
}

void TestHost::advance(double seconds) {
  double end = now_ + std::max(0.0, seconds);
  // Goes in whole seconds so ticks are checked on the way: 2.5 seconds checks at +1, +2 and +2.5.
  // A negative time counts as zero, so the clock never runs back.
  while (now_ + 1 <= end) {
    now_ += 1;
    tickIfDue(now_);
  }
  now_ = end;
  tickIfDue(now_);
}

std::unique_ptr<SerialLine> TestHost::openSerial(const std::string& device,
                                                 const LineSettings& settings,
                                                 OpenFailure& failure) {
  if (std::find(unavailableDevices.begin(), unavailableDevices.end(), device) !=
      unavailableDevices.end()) {
    failure = OpenFailure::NotAvailable;
    return nullptr;
  }
  failure = OpenFailure::None;
  auto line = std::make_unique<FakeSerial>();
  line->clock = [this] { return monotonicSeconds(); };
  // The caller owns the line; this pointer is usable only while the caller keeps it.
  serialLines[device] = line.get();
  serialSettings[device] = settings;
  if (onSerialOpen) onSerialOpen(*line);
  return line;
}

std::unique_ptr<Printer> TestHost::openPrinter(const std::string&) {
  if (printerMissing) return nullptr;
  return std::make_unique<RecordingPrinter>(printed, printerStatus);
}

TempDir::TempDir() {
  previous_ = std::filesystem::current_path();
  std::string pattern = (std::filesystem::temp_directory_path() / "qztest-XXXXXX").string();
  char* made = mkdtemp(pattern.data());
  if (!made) throw std::runtime_error("cannot create a temporary directory");
  path_ = made;
  std::filesystem::current_path(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // Leaves the directory before deleting it; the error code keeps a failure from throwing out of
  // the destructor.
  std::filesystem::current_path(previous_, ec);
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::filesystem::path dataDir() { return std::filesystem::path(QZ_SOURCE_DIR) / "data"; }

int withoutWriteAccess(const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) {
    // The group goes first, because after setuid the process may no longer change it.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

}  // namespace qz::test
