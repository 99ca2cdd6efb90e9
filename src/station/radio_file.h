#pragma once
// The radio parameter file (a radio name + ".QZ"): everything model-specific
// about a transceiver, from the command family to the mode codes. The file's
// bytes are untrusted: a bad file is refused with the line where it went wrong.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qz {

enum class RigFamily {
  None,     // line 1 names no known family: nothing is tuned
  K,        // ASCII commands ending in ";"
  Y,        // five-byte binary commands
  I,        // addressed frames 254 254 ... 253
  Network,  // a radio server speaking the Hamlib network protocol
};

struct RadioParameters {
  RigFamily family = RigFamily::None;
  std::string init;           // line 2: sent once after the port opens (not for I)
  int address = 0;            // line 2 for family I: the radio's bus address
  std::string freqRequest;    // line 3
  char freqFormat = 'A';      // line 4: A, D or B
  double factor = 1;          // line 5: reply value x factor = hertz
  int freqPos = 1;            // line 6, from 1
  int freqLen = 1;            // line 7
  bool freqReversed = false;  // line 8 "R": format-D bytes least significant first
  std::string modeRequest;    // line 9
  char modeFormat = 'A';      // line 10
  int modePos = 1;            // line 11
  int unused = 0;             // line 12
  int modeMask = 0;           // line 13, for a format-B mode byte
  int cw1 = 0, cw2 = 0;       // lines 14, 15
  int ssb1 = 0, ssb2 = 0;     // lines 16, 17
  int fm = 0, rtty = 0;       // lines 18, 19
  // Network family: line 2 holds the server's host and port ("localhost 4532").
  std::string serverHost;
  int serverPort = 0;
};

struct RadioFileRead {
  std::optional<RadioParameters> parameters;  // set when the file was good
  int badLine = 0;                            // the first line found faulty
  std::string badText;                        // that line as it stands (empty when missing)
};

// The 19 lines of a radio file. Every line only counts up to its first ":"
// (trailing blanks removed); a line without ":", a missing line, a byte
// group above 255 or a number that cannot describe a radio makes the file
// corrupt at that line. The network family needs lines 1 and 2 only.
RadioFileRead ReadRadioParameters(std::string_view bytes);

// A byte string of three-digit decimal groups ("070065059" is F A ;); the
// number of groups is the length / 3 rounded, so a final group of two
// characters still counts and a final single one does not. Nullopt for a
// group outside 0..255.
std::optional<std::string> ByteString(std::string_view text);

// The radio file names in the current directory and the shipped data folder,
// without ".QZ", each name once, sorted.
std::vector<std::string> RadioFileNames();

}  // namespace qz
