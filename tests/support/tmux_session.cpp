/*
 * Drives a real tmux program by running one short tmux command per operation. Public methods build
 * an argument list, tmux() puts the private socket in front, and runCaptured starts the process,
 * collects its output and returns its exit code. The constructor starts the server together with
 * its session, and the destructor kills that server, which ends whatever still runs in it.
 */
#include "support/tmux_session.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace qz::test {

namespace {

// The environment for tmux and the program: UTF-8, never inside another tmux.
std::vector<std::string> childEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    if (v.rfind("TMUX=", 0) == 0 || v.rfind("TMUX_PANE=", 0) == 0 || v.rfind("LC_", 0) == 0 ||
        v.rfind("LANG=", 0) == 0)
      continue;
    env.push_back(v);
  }
  env.push_back("LC_ALL=C.UTF-8");
  env.push_back("LANG=C.UTF-8");
  return env;
}

// Returns the exit code, or -1 if the pipe or the start failed or a signal ended the child. Output
// is set only when the child was started.
int runCaptured(const std::vector<std::string>& argv, std::string* output) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // The copy on descriptor 1 stays open across exec, while both original pipe ends close there
  // through O_CLOEXEC.
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> envStrings = childEnvironment();
  std::vector<char*> env;
  // These pointers lead into envStrings, which must stay alive and unchanged until the spawn call
  // returns.
  for (auto& e : envStrings) env.push_back(e.data());
  env.push_back(nullptr);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write end before reading, or the read loop would never see the end of
  // the output.
  close(out[1]);
  std::string text;
  if (rc == 0) {
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  }
  close(out[0]);
  if (rc != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (output) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::atomic<int> gSessions{0};

}  // namespace

bool TmuxSession::available() { return runCaptured({"tmux", "-V"}, nullptr) == 0; }

TmuxSession::TmuxSession(const std::vector<std::string>& command, const std::filesystem::path& dir,
                         int cols, int rows) {
  // Process id plus counter keeps sessions apart, both within one test program and between
  // programs running at once.
  socket_ = "qz-test-" + std::to_string(getpid()) + "-" + std::to_string(gSessions++);
  target_ = "qz";
  std::vector<std::string> args = {"new-session", "-d", "-s", target_, "-x", std::to_string(cols),
                                   "-y", std::to_string(rows), "-c", dir.string()};
  args.insert(args.end(), command.begin(), command.end());
  started_ = tmux(args) == 0;
}

TmuxSession::~TmuxSession() { tmux({"kill-server"}); }

int TmuxSession::tmux(std::vector<std::string> args, std::string* output) {
  // These options belong to tmux itself, so they must stand before the subcommand.
  args.insert(args.begin(), {"tmux", "-u", "-f", "/dev/null", "-L", socket_});
  return runCaptured(args, output);
}

void TmuxSession::sendText(const std::string& text) {
  tmux({"send-keys", "-t", target_, "-l", "--", text});  // text may start with "-"
}

// Without -l, tmux looks each word up as a key name, so "Enter" presses the key instead of typing
// five letters.
void TmuxSession::sendKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> args = {"send-keys", "-t", target_};
  args.insert(args.end(), keys.begin(), keys.end());
  tmux(args);
}

std::string TmuxSession::pane() {
  std::string out;
  tmux({"capture-pane", "-p", "-t", target_}, &out);
  return out;
}

std::string TmuxSession::paneWithColours() {
  std::string out;
  tmux({"capture-pane", "-e", "-p", "-t", target_}, &out);
  return out;
}

// Looks every 50 ms; with a time-out of zero or less it returns false without looking at all.
bool TmuxSession::waitFor(const std::string& text, double timeoutSeconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  while (std::chrono::steady_clock::now() < end) {
    if (pane().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

void TmuxSession::resize(int cols, int rows) {
  tmux({"resize-window", "-t", target_, "-x", std::to_string(cols), "-y", std::to_string(rows)});
}

bool TmuxSession::alive() { return tmux({"has-session", "-t", target_}) == 0; }

}  // namespace qz::test
