#pragma once
// The connection to a DX cluster node (QZ_CLUSTER host:port), made and kept
// in the background: each call of service() does what is due without ever
// waiting (a connection being made, a node that is down, silent or slow, a
// dropped connection and the growing pauses before trying again), so a key
// is never held up by the node.
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/name_lookup.h"
#include "spots/spot_line.h"
#include "spots/telnet.h"

namespace qz {

struct ClusterSettings {
  std::string host;
  int port = 0;
  std::string login;  // the callsign sent when the node asks for it
};

// "host:port" of QZ_CLUSTER; nothing when it is not of that form.
std::optional<ClusterSettings> ParseClusterAddress(const std::string& text);

class Cluster {
 public:
  explicit Cluster(ClusterSettings settings) : settings_(std::move(settings)) {}

  // The work due now: connect, answer the node, read what it sent, notice a
  // lost connection and try again after the pause. Never waits.
  void service(Host& host);

  bool connected() const { return state_ == State::Online; }
  // "Cluster connected" or "Cluster lost" once each time the connection is
  // made or lost; nothing in between.
  std::optional<std::string> takeStatus();
  // The spot lines received since the last call.
  std::vector<SpotLine> takeSpots();
  // Sends a line (a typed command) to the node; false when not connected.
  bool send(const std::string& line);

  // The node's last lines (spots and answers alike), oldest first.
  const std::deque<std::string>& lastLines() const { return lastLines_; }
  std::uint64_t linesReceived() const { return linesReceived_; }
  static constexpr size_t kLinesKept = 100;

  // The pause before the attempt after the next failure, growing with each one.
  double retryPause() const { return pause_; }
  static constexpr double kFirstPause = 5, kLongestPause = 300;
  // How long a connection may take to be made, and how long the node may
  // take to ask for the login before the callsign is sent unasked.
  static constexpr double kConnectTimeout = 10, kLoginTimeout = 20;

  const ClusterSettings& settings() const { return settings_; }

 private:
  enum class State { Down, Resolving, Connecting, Online };
  void connect(Host& host, const std::string& address, double now);
  void lose(double now);
  void readLines(double now);
  void takeLine(std::string line);
  void sendLogin();

  ClusterSettings settings_;
  State state_ = State::Down;
  std::optional<NameLookup> lookup_;
  std::unique_ptr<SerialLine> line_;
  TelnetStream telnet_;
  double nextAttempt_ = 0;
  double stateSince_ = 0;
  double pause_ = kFirstPause;
  bool loginSent_ = false;
  std::uint64_t linesThisConnection_ = 0;
  std::optional<std::string> status_;
  std::vector<SpotLine> spots_;
  std::deque<std::string> lastLines_;
  std::uint64_t linesReceived_ = 0;
};

}  // namespace qz
