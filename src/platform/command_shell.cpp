/*
 * The program runs in a forked child while the parent waits for it. A close-on-exec pipe carries
 * the child's errno back if execv fails, and simply closes if it succeeds.
 */
#include "platform/command_shell.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace qz {

std::string commandInterpreterPath() {
  const char* shell = std::getenv("SHELL");
  // execv does not search PATH, so only an absolute path will do.
  if (shell && shell[0] == '/' && access(shell, X_OK) == 0) return shell;
  return "/bin/sh";
}

bool runProgram(const std::string& path) {
  // A pipe closed on exec tells whether the program really started.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return false;
  pid_t pid = fork();
  if (pid < 0) {
    close(report[0]);
    close(report[1]);
    return false;
  }
  if (pid == 0) {
    // Ignored signals and the signal mask survive an exec, so both are reset for the new program.
    for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGWINCH, SIGPIPE, SIGTSTP})
      signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const char* argv[] = {path.c_str(), nullptr};
    execv(path.c_str(), const_cast<char* const*>(argv));
    int err = errno;
    ssize_t ignored = write(report[1], &err, sizeof err);
    (void)ignored;
    // _exit keeps the child from running the parent's exit handlers or flushing its copied stdio
    // buffers.
    _exit(127);
  }
  // With this end still open in the parent, the read below would never see end of file.
  close(report[1]);
  int err = 0;
  ssize_t got;
  do {
    got = read(report[0], &err, sizeof err);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  // While the shell runs, Ctrl-C and Ctrl-\ are its business, not ours.
  struct sigaction ignore {}, oldInt {}, oldQuit {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  // Zero bytes mean the exec closed the pipe; a positive count means an errno arrived.
  return got <= 0;
}

}  // namespace qz
