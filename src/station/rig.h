#pragma once
// Rig control: the radio on the rig port (or behind a radio server) asked for
// its frequency and mode once a second, and tuned to a typed frequency, one
// step up or down, or a frequency kept in the quick memory. The rig knows the
// logging screen only through RigView and hands it band and mode changes as
// a pending command word.
#include <memory>
#include <optional>
#include <string>

#include "platform/host.h"
#include "station/radio_file.h"
#include "station/rig_replies.h"

namespace qz {

// What the logging screen tells the poll.
struct RigView {
  int band = 0;               // 1 = 10 m ... 5 = 80 m
  char modeDigit = '0';       // '0' CW, '1' SSB, '2' FM, '3' RTTY
  bool mixed = false;         // a mixed-mode contest: the radio's mode is followed too
  bool fieldHasText = false;  // the operator is typing a callsign: no poll
};

// What tuning to a quick-memory entry changed on the logging screen's side.
struct EntryTuning {
  bool tuned = false;                  // the entry was applied at all
  std::optional<RigMode> modeAdopted;  // the radio was set to the entry's mode
};

class Rig {
 public:
  // --- Settings --------------------------------------------------------
  // The rig port (0 none, 1..4), the device standing for it and its line:
  // the open string is rebuilt, and an open port is closed when anything
  // changed so the next poll reopens it with the new settings.
  void setPort(int port, const std::string& device, const LineSettings& line);
  int port() const { return port_; }
  // "COM2:9600,N,8,2,CS0,DS0,CD"
  const std::string& openString() const { return openString_; }
  // The radio of the radio file; nullopt: no radio (nothing is polled).
  void setRadio(std::optional<RadioParameters> radio);
  bool hasRadio() const { return radio_.has_value(); }
  const RadioParameters* radio() const { return radio_ ? &*radio_ : nullptr; }
  // The radio question is asked once per run.
  bool radioAsked = false;

  // The link switch (LINK): polling, tuning and stepping wait while it is off.
  bool linked = true;
  // The arrow keys' step in kHz (QZ_STEPFREQ); 0 switches stepping off.
  int step = 0;

  // --- The poll and the tuning ------------------------------------------
  // RigPoll: one request and its reply; a key ends the wait at once and the
  // reply is dropped. Band and mode changes become the pending command.
  void poll(Host& host, const RigView& view);
  // RigTuneKhz: the radio to khz.
  void tuneKhz(Host& host, long khz);
  // One step down (-1) or up (+1) from the current frequency.
  void stepTune(Host& host, int direction);
  // RigTuneToEntry: VFO, (in a mixed contest) mode and frequency of a
  // quick-memory entry (mode code, VFO digit, 11 characters of frequency text).
  EntryTuning tuneToEntry(Host& host, const RigView& view, const std::string& entry, int fg,
                          int bg);
  // RigShowFrequency: row 25 from column 1, in the colours given.
  void showFrequency(Screen& screen, int fg, int bg) const;

  // Closes the port; the next poll opens it again.
  void closePort();
  bool portOpen() const { return line_ != nullptr; }

  // --- What the poll found -----------------------------------------------
  long hertz() const { return hertz_; }
  const std::string& frequencyText() const { return display_; }
  const std::string& modeCode() const { return modeCode_; }  // the decimal code last read
  char vfoDigit() const { return vfoDigit_; }                // '0', '1'; ' ' outside family K
  char vfoLetter() const { return vfoLetter_; }
  // The band or mode command found by the poll ("B20", "SSB") and whether the
  // logging screen should perform it; taking it clears the flag.
  bool changePending() const { return changePending_; }
  const std::string& pendingCommand() const { return pending_; }
  std::string takePending();
  // Set while the logger's own tuning changed the band (applied once).
  bool ownQsy() const { return ownQsy_; }

  // Colours of the frequency display (the QSO entry colours; out of the
  // bands grey on black) and of the message line.
  int entryFg = 14, entryBg = 0;
  int messageFg = 15, messageBg = 0;

 private:
  bool ensureOpen(Host& host);
  void dropLine(Host& host);
  bool send(const std::string& bytes);
  void discardInput();
  std::optional<std::string> collectReply(Host& host, double seconds);
  bool replyComplete(const std::string& reply, bool modeRequest) const;
  void takeFrequency(long hz);
  bool followBand(const RigView& view);
  void followMode(Screen& s, const RigView& view, int code);
  void pollNetworkReply(Screen& s, const RigView& view, const std::string& reply);

  int port_ = 0;
  std::string device_;
  LineSettings lineSettings_;
  std::string openString_;
  std::optional<RadioParameters> radio_;
  std::string freqRequest_, modeRequest_;  // family I: the address written in

  std::unique_ptr<SerialLine> line_;
  bool initSent_ = false;
  int alternation_ = 0;  // 0 one request for both, 1 frequency sent last, 2 mode
  double retryAt_ = -1;  // a radio server that did not answer is tried again from then

  char vfoDigit_ = ' ';
  char vfoLetter_ = 'A';
  long hertz_ = 0;
  std::string display_;
  std::string modeCode_;
  std::string pending_;
  bool changePending_ = false;
  bool ownQsy_ = false;
  int refusedBand_ = 0;  // 6 while the radio stays on 160 m, refused once
};

// The open string of a rig port: "COM", port, ":", speed, parity, data and
// stop bits, ",CS0,DS0,CD".
std::string RigOpenString(int port, const LineSettings& line);

}  // namespace qz
