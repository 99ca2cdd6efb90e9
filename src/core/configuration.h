#pragma once
// The standing settings in QZCONFIG.TXT: name and address, keyer, ports,
// radio, options, colours and the nine CW messages, plus the keys that tell
// this host which devices stand for COM1-COM4, LPT1, drive A: and the sound.
// Read once at start-up, written back whole at END and on RESET (CR LF lines,
// keys padded to 12 characters before "=").
#include <array>
#include <string>
#include <vector>

#include "platform/host.h"

namespace qz {

inline constexpr const char* kConfigurationFile = "QZCONFIG.TXT";

struct Colours {
  int window = 1;              // QZ_WINCLR, 0-7
  int backgroundPalette = 32;  // 8 x QZ_BKCLR (0-7): the value for palette entry 0
  int log = 11;                // QZ_LOGCLR, 0-15
  int qso = 14;                // QZ_QSOCLR, 0-15
  int titles = 4;              // QZ_TTLCLR, 0-15
  bool operator==(const Colours&) const = default;
};

// The black-and-white working colours of a monochrome run.
inline constexpr Colours kMonochromeColours{0, 0, 7, 7, 0};

// Which devices of this machine stand for the PC's. Only safe values are
// taken: absolute device paths, a spooler given as plain words (to be run
// without a shell), a directory, one of the sound choices.
struct HostDevices {
  std::array<std::string, 4> com = {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};
  std::string printer = "lp";       // QZ_PRINTER: a spooler command, a device or "file:" and a name
  std::string driveA = "~/backup";  // QZ_DRIVEA: the directory standing for drive A:
  std::string sound = "auto";       // QZ_SOUNDDEV: auto, alsa, speaker or none
  // QZ_KEYER: DTR, CWDAEMON, HAMLIB or WINKEYER; empty until the port
  // questions have asked it (DTR is then what keys).
  std::string keyer;
  std::string cwDaemon = "localhost:6789";  // QZ_CWDAEMON: host:port of cwdaemon
  // QZ_VOICE: the folder of the voice messages F1.WAV .. F9.WAV; empty: the
  // contest folder's VOICE.
  std::string voiceFolder;
  // QZ_VOICEPTT: how the voice keyer keys the transmitter: HAMLIB (set_ptt
  // through the radio server), RTS (of the CW port), CWDAEMON (its PTT
  // request) or NONE (the radio's VOX).
  std::string voicePtt = "RTS";
  bool operator==(const HostDevices&) const = default;
};

// The DX cluster node and the spots kept from it.
struct SpotSettings {
  std::string cluster;      // QZ_CLUSTER: host:port of the node; empty for none
  std::string clusterCall;  // QZ_CLUSTERCALL: the login; empty: the own callsign
  int spotAge = 30;         // QZ_SPOTAGE: minutes a spot is kept, 1 to 1440
  bool operator==(const SpotSettings&) const = default;
};

struct Configuration {
  // MSG1 to MSG9 (index 0 to 8); MSG10 (index 9) is read but never written.
  std::array<std::string, 10> messages = {
      "TEST #R  #R TEST", "#C #T #S#E", "#T #S", "#T #P", "TU", "#R", "QRL?", "?", "#S", ""};
  std::string name;
  std::array<std::string, 5> address;
  std::string lctr;  // free text, carried over
  int speed = 28;    // words per minute, 1-99
  int weight = 50;   // percent, 30-80
  float keyCal = 0;  // keyer calibration factor; 0 = not calibrated yet
  int cwPort = 0;    // 0 = none, 1-4 = COM1-COM4
  int rigPort = 0;
  std::string radio;  // radio parameter file name
  int stepFreq = 0;   // kHz, 0-1000
  int dataBits = 8;
  int stopBits = 2;
  char parity = 'N';  // E, O or N
  int bps = 4800;
  int autoCheck = 1;  // partial check: 0 off, 1 the log, 2 the log and the database
  bool rate = false;
  bool insertMode = false;  // QZ_MODE
  bool lock = true;
  bool sound = true;  // beeps on
  char rst = 'Y';     // reports always 59(9)
  bool audit = false;
  bool cwTest = false;
  char cwZero = '0';  // sent for non-leading zeros: O, 0 or T

  Colours colours;          // the working colours
  bool monochrome = false;  // colours then hold kMonochromeColours
  Colours storedColours;    // in monochrome: the colours read, written back unchanged

  HostDevices devices;
  SpotSettings spots;
  // The shared log: the server (QZ_SHARE, empty = no sharing) and this
  // station's letter (QZ_NODE, A to Z; blank = none set).
  std::string share;
  char node = ' ';
  std::vector<std::string> otherLines;  // lines of keys unknown here, carried over

  // RESET: every table key back to its default except the messages, the name,
  // the address lines and QZ_LCTR; the host devices, the cluster settings
  // and unknown lines stay.
  // Setting palette entry 0 to 32 and writing the file are the caller's.
  void reset();
  // The colours the file holds (set aside in monochrome).
  const Colours& fileColours() const { return monochrome ? storedColours : colours; }
  // QZ_DRIVEA with a leading "~/" taken as the home directory.
  std::string driveADirectory() const;
};

// "host:port" (a name or address, "[::1]" too, and a port 1 to 65535) taken
// apart; false when it is not of that form.
bool splitServer(const std::string& text, std::string& host, int& port);

// Settings from the lines of a configuration file over the defaults. Every
// line that could not be handled is added to faulty (when given).
Configuration parseConfiguration(const std::vector<std::string>& lines, bool monochrome,
                                 std::vector<std::string>* faulty = nullptr);

// Reads the file at start-up: defaults when it is missing; each faulty line is
// shown on row 25 as "ERROR n *line" for one second.
Configuration readConfiguration(Host& host, bool monochrome,
                                const std::string& path = kConfigurationFile);

// The file's text: MSG1= to MSG9=, the table's keys in order, the host keys,
// then the carried-over lines, each ending CR LF.
std::string formatConfiguration(const Configuration& config);
// Replaces the file (through a temporary file, so a failed write keeps the old one).
bool writeConfiguration(const Configuration& config, std::string& error,
                        const std::string& path = kConfigurationFile);

}  // namespace qz
