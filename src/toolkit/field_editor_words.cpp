/*
 * Holds the fixed word tables of the callsign field and the exact-match searches over them. Two
 * tables rewrite a short form into its full one, and the third only answers whether a word is a
 * command. Matching is case-sensitive and takes the whole text, so "20m" or "20M " finds nothing.
 * The tables are constant and no state is kept between calls.
 */
#include "toolkit/field_editor_words.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace qz {

namespace {

using Pair = std::pair<std::string_view, std::string_view>;

// A band may be typed by wavelength or by frequency, with M behind or B in front: "20M", "14M" and
// "B14" all become "B20". With C or S behind, the letter is kept: "14C" becomes "20C". No result
// is itself a key here, so one lookup is enough, and a text already in full form such as "B20" is
// not found.
constexpr std::array kBandWords = {
    Pair{"1M", "B160"},   Pair{"18M", "B160"}, Pair{"B18", "B160"}, Pair{"B1", "B160"},
    Pair{"160M", "B160"}, Pair{"3M", "B80"},   Pair{"35M", "B80"},  Pair{"B35", "B80"},
    Pair{"B3", "B80"},    Pair{"80M", "B80"},  Pair{"B7", "B40"},   Pair{"7M", "B40"},
    Pair{"40M", "B40"},   Pair{"B14", "B20"},  Pair{"14M", "B20"},  Pair{"20M", "B20"},
    Pair{"B21", "B15"},   Pair{"21M", "B15"},  Pair{"15M", "B15"},  Pair{"B28", "B10"},
    Pair{"28M", "B10"},   Pair{"10M", "B10"},  Pair{"1S", "160S"},  Pair{"18S", "160S"},
    Pair{"1C", "160C"},   Pair{"18C", "160C"}, Pair{"3C", "80C"},   Pair{"35C", "80C"},
    Pair{"3S", "80S"},    Pair{"35S", "80S"},  Pair{"7C", "40C"},   Pair{"7S", "40S"},
    Pair{"14C", "20C"},   Pair{"14S", "20S"},  Pair{"21C", "15C"},  Pair{"21S", "15S"},
    Pair{"28C", "10C"},   Pair{"28S", "10S"},
};

// Each right-hand word must also stand in kCommandWords, or the rewritten text would not be known
// as a command.
constexpr std::array kSynonyms = {
    Pair{"C", "CW"},      Pair{"S", "SSB"},       Pair{"B", "BAND"},       Pair{"D", "DOS"},
    Pair{"FIN", "END"},   Pair{"QUIT", "END"},    Pair{"EXIT", "END"},     Pair{"SW", "SWAP"},
    Pair{"ON", "ONLINE"}, Pair{"OFF", "OFFLINE"}, Pair{"COLOR", "COLOUR"}, Pair{"H", "HELP"},
    Pair{"M", "MEMO"},    Pair{"SKED", "MEMO"},   Pair{"PRE", "PREFIX"},   Pair{"CONFIG", "RESET"},
    Pair{"MAP", "BANDMAP"}, Pair{"CL", "CLUSTER"},
};

// MODE, SPLITLOG, SPLIT, CHECKLIST and CHECK are words of the logger's command
// table too: without them here they would be refused as callsigns.
constexpr std::array<std::string_view, 52> kCommandWords = {
    "STEP",     "SUPER",    "BAND",      "SWAP",    "LINK",  "END",      "ONLINE", "OFFLINE",
    "COLOUR",   "FM",       "RTTY",      "CW",      "SSB",   "DOS",      "PREFIX", "HELP",
    "WRITE",    "RST",      "BPS",       "PARITY",  "PRINT", "OPR",      "HQ",     "TUNE",
    "CWZERO",   "CWTEST",   "COMMA",     "RANDOM",  "MEMO",  "RESET",    "RATE",   "SETDUPE",
    "DATABITS", "STOPBITS", "CALIBRATE", "NOSOUND", "SOUND", "FASTDUMP", "DUMP",   "UNLOCK",
    "LOCK",     "UNLOAD",   "LOAD",      "NOAUDIT", "AUDIT",  "MODE",     "SPLITLOG", "SPLIT",
    "CHECKLIST", "CHECK",    "BANDMAP", "CLUSTER",
};

// The size is a template parameter because the two pair tables differ in length. The pointer leads
// into a constant table and stays valid for the whole run; nullptr means no match.
template <size_t N>
const Pair* find(const std::array<Pair, N>& table, const std::string& text) {
  auto it =
      std::find_if(table.begin(), table.end(), [&](const Pair& p) { return p.first == text; });
  return it == table.end() ? nullptr : &*it;
}

}  // namespace

std::optional<std::string> bandWord(const std::string& text) {
  if (const Pair* p = find(kBandWords, text)) return std::string(p->second);
  return std::nullopt;
}

// An unknown text comes back as it was, so a caller cannot tell from the result alone whether a
// synonym was found.
std::string commandSynonym(const std::string& text) {
  if (const Pair* p = find(kSynonyms, text)) return std::string(p->second);
  return text;
}

// Synonyms are not known here: "QUIT" gives false until commandSynonym has made it "END". The
// table's size is written out, so it must equal the number of words; a larger one would leave
// empty entries that an empty text matches.
bool isCommandWord(const std::string& text) {
  return std::find(kCommandWords.begin(), kCommandWords.end(), text) != kCommandWords.end();
}

}  // namespace qz
