#pragma once
// What the radio's replies mean and what the logger sends it: the pure half
// of rig control. Replies are untrusted bytes: a reply that does not hold
// what the radio file says gives nothing, never a wrong frequency.
#include <optional>
#include <string>
#include <string_view>

#include "station/radio_file.h"

namespace qz {

// Hertz from a reply to the frequency request, by the line-4 format (A
// decimal text, D packed decimal behind the marker byte 3, B big-endian
// binary) times the line-5 factor; nullopt when the reply holds no frequency.
std::optional<long> DecodeFrequency(const RadioParameters& p, std::string_view reply);

// The mode code from a reply to the mode request, by the line-10 format.
std::optional<int> DecodeMode(const RadioParameters& p, std::string_view reply);

// A contest band of a frequency: 1 = 10 m ... 5 = 80 m, 6 = 160 m, with its
// band command ("B10" ... "B160"); band 0 outside the bands.
struct RigBand {
  int band = 0;
  std::string command;
};
RigBand BandOfFrequency(long hertz);

// The frequency as the status line shows it: 14 025 000 Hz is "14.025.00".
std::string FrequencyText(long hertz);

// A radio's mode code as the logger's mode: digit "0" CW, "1" SSB, "2" FM,
// "3" RTTY and the command word; the later of coinciding codes wins (SSB,
// CW, FM, RTTY in that order). Nullopt for a code the file does not name.
struct RigMode {
  char digit = '0';
  std::string command;
};
std::optional<RigMode> ModeOfCode(const RadioParameters& p, int code);

// The bytes that tune the radio to hertz: F, the VFO letter and 11 digits for
// K; four packed-decimal bytes and 10 for Y; the frame 254 254 address 224 5
// ... 253 for I; "F hertz" for the network family. Empty for no family.
std::string TuneBytes(const RadioParameters& p, long hertz, char vfoLetter);

// The bytes that set the mode code: MD code ; for K, 0 0 0 code 12 for Y,
// 254 254 address 224 6 code 253 for I, "M name 0" for the network family.
std::string ModeBytes(const RadioParameters& p, int code);

// The radio's own value for hertz: hertz / factor, rounded.
long RadioValue(const RadioParameters& p, long hertz);

// The network family's mode names as mode codes (the numbering of the K
// family's MD command: 1 LSB, 2 USB, 3 CW, 4 FM, 5 AM, 6 RTTY, 7 CW reversed,
// 9 RTTY reversed) and back; 0 for a name without a code.
int NetworkModeCode(std::string_view name);
std::string NetworkModeName(int code);

}  // namespace qz
