#pragma once
// cwdaemon, the Morse daemon on this machine or in the shack, spoken to in
// datagrams as its manual gives them: the text to send as it stands, and the
// escape requests (Esc and a letter or digit) for speed, weight, tone, abort,
// tuning, PTT and the reply that tells when a text has been played.
#include <memory>
#include <string>

#include "platform/host.h"
#include "station/keyer_device.h"

namespace qz {

class CwDaemonKeyer : public KeyerDevice {
 public:
  // server is "host:port" (QZ_CWDAEMON).
  CwDaemonKeyer(Host& host, const std::string& server);

  std::string problem() override;
  void setSpeed(int wpm, int weight) override;
  bool send(const std::string& text, const std::function<bool()>& aborted) override;
  void stop() override;
  bool tune(bool on) override;
  void release() override { line_.reset(); }
  // PTT on or off through cwdaemon's keying device (the voice keyer's).
  bool ptt(bool on);

  // The text as cwdaemon plays it: its characters for the prosigns, nothing
  // for what it cannot send, "~" (a half space) for the apostrophe.
  static std::string Translate(const std::string& text);

 private:
  bool open();
  bool request(const std::string& datagram);

  Host& host_;
  std::string server_, hostName_;
  int port_ = 0;
  std::unique_ptr<SerialLine> line_;
  int wpm_ = 0, weight_ = 50;
  bool settingsSent_ = false;
  unsigned tag_ = 0;  // numbers the replies, so a late one is not taken for the next
};

}  // namespace qz
