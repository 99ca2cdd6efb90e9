/*
 * Redirects this process's ALSA output either into a file or to a private PulseAudio server, and
 * reads the sound back as 16-bit samples. Both classes work by changing environment variables and
 * then making ALSA drop its cached settings, so a device has to be opened after the object is
 * built. The server path starts a child process, waits until its socket accepts a connection, and
 * records the sink's monitor through a second child. Destruction ends the children and restores or
 * clears the variables.
 */
#include "support/audio_sinks.h"

#include <fcntl.h>
#include <glob.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#if __has_include(<alsa/asoundlib.h>)
#include <alsa/asoundlib.h>
#define QZ_TEST_ALSA 1
#endif

extern char** environ;

namespace qz::test {

namespace {

// The server creates the sink under this name and the recorder asks for its monitor, so both must
// use the same one.
constexpr const char* kSinkName = "qztest";

bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t at = 0;
  // With no further colon the entry runs to the end, and at then passes the length, which ends the
  // loop: for /usr/bin:/bin it takes 0, 9 and 14 against a length of 13.
  while (at <= dirs.size()) {
    size_t end = dirs.find(':', at);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(at, end - at) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    at = end + 1;
  }
  return false;
}

bool anyFile(const char* pattern) {
  glob_t found{};
  const bool any = glob(pattern, 0, nullptr, &found) == 0 && found.gl_pathc > 0;
  globfree(&found);
  return any;
}

// The current environment with the given variables set over it.
std::vector<std::string> environmentWith(const std::vector<std::string>& set) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    bool replaced = false;
    // Names are compared with their equals sign, so HOME= replaces HOME=/x but leaves HOMEDIR=/x
    // alone.
    for (const std::string& s : set)
      if (entry.compare(0, s.find('=') + 1, s, 0, s.find('=') + 1) == 0) replaced = true;
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), set.begin(), set.end());
  return env;
}

// Starts a program with its output into a file; -1 when it cannot be started.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            const std::filesystem::path& output, bool errorsToo) {
  // Both arrays point into the strings of args and env and are filled before fork, which leaves
  // the child little but system calls to make until it becomes the program.
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const std::string out = output.string();
  pid_t pid = fork();
  if (pid != 0) return pid;
  int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int null = open("/dev/null", O_RDWR);
  // _exit skips the parent's exit handlers and buffered output, of which the child holds a copy.
  if (fd < 0 || null < 0) _exit(127);
  dup2(null, 0);
  dup2(fd, 1);
  dup2(errorsToo ? fd : null, 2);
  // The search uses this process's own PATH, the one onPath looked through, not the one in env.
  execvpe(argv[0], argv.data(), envp.data());
  _exit(127);
}

// Waits for the child for up to the given time, then kills it.
void finish(pid_t pid, int signal) {
  // This guard matters: kill with -1 would signal every process the user may signal, and 0 the
  // whole process group.
  if (pid <= 0) return;
  kill(pid, signal);
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // waitpid gives 0 only while the child runs; an error, such as a child already reaped, ends the
  // loop too.
  while (waitpid(pid, nullptr, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > giveUp) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

bool answers(const std::filesystem::path& socketPath) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, socketPath.c_str(), sizeof addr.sun_path - 1);
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return ok;
}

std::vector<std::int16_t> rawSamples(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::int16_t> samples(bytes.size() / 2);
  // Low byte first: 0x34 0x12 becomes 0x1234. The casts to unsigned char keep a low byte of 0x80
  // or more from filling the high half with ones.
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                           (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  return samples;
}

// ALSA reads its settings once a process and keeps them: the next device
// opened reads them afresh, with the environment as it is now.
void alsaSettingsAfresh() {
#ifdef QZ_TEST_ALSA
  snd_config_update_free_global();
#endif
}

}  // namespace

std::string AlsaFileCapture::missing() {
#ifdef QZ_TEST_ALSA
  return {};
#else
  return "the programs are built without ALSA";
#endif
}

AlsaFileCapture::AlsaFileCapture(const std::filesystem::path& dir)
    : file_(dir / "alsa" / "capture.raw") {
  std::filesystem::create_directories(dir / "alsa");
  // The user's own ALSA settings, read from the home folder, name the default device.
  std::ofstream(dir / "alsa" / ".asoundrc")
      << "pcm.!default {\n  type file\n  slave.pcm \"null\"\n  file \"" << file_.string()
      << "\"\n  format \"raw\"\n}\n";
  // An unset HOME and an empty one are told apart, since the destructor has to unset the first and
  // restore the second.
  if (const char* home = std::getenv("HOME")) {
    hadHome_ = true;
    home_ = home;
  }
  setenv("HOME", (dir / "alsa").c_str(), 1);
  alsaSettingsAfresh();
}

AlsaFileCapture::~AlsaFileCapture() {
  if (hadHome_) {
    setenv("HOME", home_.c_str(), 1);
  } else {
    unsetenv("HOME");
  }
  alsaSettingsAfresh();
}

std::vector<std::int16_t> AlsaFileCapture::samples() const { return rawSamples(file_); }

std::string PulseSink::missing() {
  if (!onPath("pulseaudio")) return "the pulseaudio server is not installed";
  if (!onPath("parec")) return "parec (pulseaudio-utils) is not installed";
  if (!anyFile("/usr/lib/*/alsa-lib/libasound_module_pcm_pulse.so") &&
      !anyFile("/usr/lib/alsa-lib/libasound_module_pcm_pulse.so"))
    return "ALSA's pulse plugin (libasound2-plugins) is not installed";
  return {};
}

PulseSink::PulseSink(const std::filesystem::path& dir)
    : dir_(dir / "pulse"), socket_(dir_ / "native"), recording_(dir_ / "sink.raw") {
  std::filesystem::create_directories(dir_ / "runtime");
  // Clients of this process never start a server of their own.
  { std::ofstream(dir_ / "client.conf") << "autospawn = no\n"; }
  const std::vector<std::string> env = environmentWith({
      "HOME=" + dir_.string(),
      "XDG_RUNTIME_DIR=" + (dir_ / "runtime").string(),
      "XDG_CONFIG_HOME=" + dir_.string(),
      "PULSE_CLIENTCONFIG=" + (dir_ / "client.conf").string(),
  });
  server_ = spawn(
      {"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
       "--disable-shm=yes", "--realtime=no", "--high-priority=no", "--log-target=stderr", "-L",
       "module-native-protocol-unix socket=" + socket_.string() + " auth-anonymous=1", "-L",
       std::string("module-null-sink sink_name=") + kSinkName +
           " rate=" + std::to_string(kSinkRate) + " channels=1 format=s16le norewinds=1"},
      env, dir_ / "server.log", true);
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!answers(socket_)) {
    if (server_ < 0 || waitpid(server_, nullptr, WNOHANG) != 0) {
      // The child has been reaped here; forgetting its pid keeps the destructor from signalling a
      // number that may belong to another process by then.
      server_ = -1;
      std::ifstream log(dir_ / "server.log");
      error_ = "the sound server did not start: " +
               std::string(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
      return;
    }
    if (std::chrono::steady_clock::now() > giveUp) {
      // server_ keeps its pid here, so the destructor still ends the slow server.
      error_ = "the sound server did not answer within 10 s";
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  setenv("PULSE_SERVER", ("unix:" + socket_.string()).c_str(), 1);
  setenv("PULSE_CLIENTCONFIG", (dir_ / "client.conf").c_str(), 1);
  alsaSettingsAfresh();
}

PulseSink::~PulseSink() {
  finish(recorder_, SIGTERM);
  finish(server_, SIGTERM);
  unsetenv("PULSE_SERVER");
  unsetenv("PULSE_CLIENTCONFIG");
  alsaSettingsAfresh();
}

bool PulseSink::startRecording() {
  if (!running() || recorder_ > 0) return false;
  recorder_ = spawn({"parec", "--server=unix:" + socket_.string(),
                     std::string("--device=") + kSinkName + ".monitor", "--raw", "--format=s16le",
                     "--rate=" + std::to_string(kSinkRate), "--channels=1", "--latency-msec=5"},
                    environmentWith({}), recording_, false);
  if (recorder_ < 0) return false;
  // The null sink plays silence all the time: the recording grows once it runs.
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::error_code ec;
  // The threshold is 2 * 48000 / 10 = 9600 bytes, a tenth of a second of mono 16-bit sound.
  while (std::filesystem::file_size(recording_, ec) < 2 * kSinkRate / 10) {
    if (std::chrono::steady_clock::now() > giveUp || waitpid(recorder_, nullptr, WNOHANG) != 0) {
      recorder_ = -1;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

std::vector<std::int16_t> PulseSink::stopRecording() {
  // finish returns once the child has gone, so nothing is still being written when the file is
  // read. With recorder_ at -1 a new recording may start, which empties the file.
  finish(recorder_, SIGTERM);
  recorder_ = -1;
  return rawSamples(recording_);
}

}  // namespace qz::test
