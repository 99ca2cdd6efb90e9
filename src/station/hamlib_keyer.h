#pragma once
// The radio's own keyer through a Hamlib radio server (rigctld), the one the
// HAMLIB radio file names: send_morse with the text, stop_morse to end it,
// set_level KEYSPD for the speed. The server tells nothing of the keyer's
// progress, so the keyer waits the text's length at the speed it set.
#include <deque>
#include <memory>
#include <string>

#include "platform/host.h"
#include "station/keyer_device.h"

namespace qz {

class HamlibKeyer : public KeyerDevice {
 public:
  // serverHost empty: no radio server (the radio file is not a HAMLIB one).
  HamlibKeyer(Host& host, const std::string& serverHost, int serverPort);

  std::string problem() override;
  void setSpeed(int wpm, int weight) override;
  bool send(const std::string& text, const std::function<bool()>& aborted) override;
  void stop() override;
  bool tune(bool) override { return false; }  // the network protocol has no tuning carrier
  void release() override { line_.reset(); }
  // set_ptt, for the voice keyer.
  bool ptt(bool on);

  // The text as the radio's keyer takes it: letters, digits, blanks and the
  // punctuation keyers have; "?" for "*"; nothing for the rest.
  static std::string Translate(const std::string& text);

 private:
  bool open();
  bool command(const std::string& line);
  // Reads what the server said; a refusal of send_morse is kept as the problem.
  void readReplies();

  Host& host_;
  std::string serverHost_;
  int serverPort_;
  std::unique_ptr<SerialLine> line_;
  std::string replies_;
  std::deque<char> pending_;  // the commands still to be answered, by their letter
  int wpm_ = 28;
  bool speedSent_ = false;
};

}  // namespace qz
