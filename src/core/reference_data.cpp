#include "core/reference_data.h"

#include <array>
#include <fstream>

#include "core/data_files.h"
#include "toolkit/callsign.h"

namespace qz {
namespace {

constexpr std::array<const char*, ReferenceData::kContinents> kContinentCodes{
    "AF", "AN", "AS", "EU", "NA", "OC", "SA"};
// Bounds for untrusted files: a line or a record beyond them is refused, not held.
constexpr size_t kMaxLine = 1 << 20;
constexpr size_t kMaxRecord = 4 << 20;
constexpr int kMessageRow = 6;
constexpr int kMessageCol = 48;
constexpr int kCounterCol = 70;

// Reads lines of any length without holding more than kMaxLine characters;
// the rest of a longer line is skipped and the line reported as overlong.
class LineReader {
 public:
  explicit LineReader(std::istream& in) : buf_(*in.rdbuf()) {}

  bool next(std::string& line, bool& overlong) {
    line.clear();
    overlong = false;
    int c = buf_.sbumpc();
    if (c == std::char_traits<char>::eof()) return false;
    while (c != std::char_traits<char>::eof() && c != '\n') {
      if (line.size() < kMaxLine)
        line.push_back(static_cast<char>(c));
      else
        overlong = true;
      c = buf_.sbumpc();
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  }

 private:
  std::streambuf& buf_;
};

std::string fitted(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

std::string trimLeft(const std::string& s) {
  size_t start = s.find_first_not_of(" \t");
  return start == std::string::npos ? std::string() : s.substr(start);
}

std::string trimRight(const std::string& s) {
  size_t end = s.find_last_not_of(" \t");
  return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// A screen number: sign position and one trailing blank.
std::string numberText(int n) { return " " + std::to_string(n) + " "; }

void showCounter(Host& host, const ReferenceColours& colours, int n) {
  host.screen().put(kMessageRow, kCounterCol, numberText(n), colours.emphasisFg, colours.bg);
}

std::string prefixElement(int country, const std::string& prefix) {
  std::string element;
  element.push_back(static_cast<char>(country & 0xFF));
  element.push_back(static_cast<char>((country >> 8) & 0xFF));
  return element + prefix;
}

// The prefixes of a record's prefix list: separated by "," or, while one
// remains in the list, by "="; the last one ends at the ";". Positions are
// kept rather than copies of the rest, since a record can hold thousands.
std::vector<std::string> splitPrefixes(const std::string& list) {
  std::vector<std::string> out;
  const size_t none = std::string::npos;
  size_t pos = list.find_first_not_of(" \t");
  size_t semicolon = list.find(';', pos == none ? 0 : pos);
  size_t equals = list.find('=', pos == none ? 0 : pos);
  size_t comma = list.find(',', pos == none ? 0 : pos);
  while (pos != none && pos < list.size() && semicolon != none) {
    if (semicolon < pos) semicolon = list.find(';', pos);
    if (semicolon == none) break;
    if (equals != none && equals < pos) equals = list.find('=', pos);
    if (comma != none && comma < pos) comma = list.find(',', pos);
    size_t end = equals != none ? equals : comma;
    if (end == none || end > semicolon) end = semicolon;
    std::string prefix = trimRight(trimLeft(list.substr(pos, end - pos)));
    // "@" alone marks nothing: an exact callsign needs its call.
    if (!prefix.empty() && prefix != "@") out.push_back(prefix);
    pos = list.find_first_not_of(" \t", end + 1);
  }
  return out;
}

struct CtyRecord {
  std::string entry;
  std::vector<std::string> prefixes;
};

// Splits a complete record text into its country entry and prefixes; false
// when it has fewer than six fields.
bool parseRecord(const std::string& text, CtyRecord& record) {
  std::array<std::string, 5> fields;
  size_t pos = 0;
  for (std::string& field : fields) {
    size_t colon = text.find(':', pos);
    if (colon == std::string::npos) return false;
    field = trimLeft(text.substr(pos, colon - pos));
    pos = colon + 1;
  }
  record.entry = fitted(fields[0], ReferenceData::kCountryNameWidth) + ":" + fitted(fields[1], 2) +
                 ":" + fitted(fields[4], ReferenceData::kIdentifierWidth);
  record.prefixes = splitPrefixes(text.substr(pos));
  return true;
}

void showCtyError(Host& host, const std::function<void()>& errorBeep, int line) {
  if (errorBeep) errorBeep();
  host.screen().message(25, 2, "Error in CTY file at line" + numberText(line), 15, 0);
  host.pause(8);
  host.screen().blank(25, 2, 60, 7, 0);
}

void applyIslandRule(const std::string& call, CountryInfo& info) {
  if (info.number == 0) return;
  std::string lead = upper(call.substr(0, 2));
  if (lead == "IG" || lead == "IH") info.continent = "AF";
}

}  // namespace

int continentNumber(const std::string& code) {
  for (size_t i = 0; i < kContinentCodes.size(); ++i)
    if (code == kContinentCodes[i]) return static_cast<int>(i) + 1;
  return 0;
}

ReferenceData::ReferenceData()
    : islandNames(static_cast<size_t>(kContinents * kIslandNumbers)), countries(1), prefixes(1) {}

const std::string& ReferenceData::islandName(int continent, int number) const {
  static const std::string none;
  if (continent < 1 || continent > kContinents || number < 1 || number > kIslandNumbers)
    return none;
  size_t at = static_cast<size_t>((continent - 1) * kIslandNumbers + number - 1);
  return at < islandNames.size() ? islandNames[at] : none;
}

std::string ReferenceData::islandNameOf(const std::string& reference) const {
  if (reference.size() != 5) return "";
  int number = 0;
  for (size_t i = 2; i < 5; ++i) {
    if (reference[i] < '0' || reference[i] > '9') return "";
    number = number * 10 + (reference[i] - '0');
  }
  return islandName(continentNumber(reference.substr(0, 2)), number);
}

CountryInfo ReferenceData::country(int n) const {
  CountryInfo info;
  if (n < 1 || n > countryCount()) return info;
  const std::string& entry = countries[static_cast<size_t>(n)];
  size_t first = entry.find(':');
  if (first == std::string::npos) return info;
  info.number = n;
  info.name = trimRight(entry.substr(0, first));
  info.continent = entry.substr(first + 1, 2);
  info.key = trimRight(entry.substr(first + 1));
  size_t second = entry.find(':', first + 1);
  if (second != std::string::npos) info.identifier = trimRight(entry.substr(second + 1));
  return info;
}

namespace {

// The whole call against every entry, full length only; 0 when none.
int wholeCallCountry(const ReferenceData& data, const std::string& call) {
  int number = 0;
  int flag = 9;
  data.prefixIndex.lookup(call, number, flag);
  return flag == 1 ? number : 0;
}

int longestPrefixCountry(const ReferenceData& data, const std::string& key) {
  int number = 0;
  int flag = 0;
  data.prefixOnlyIndex.lookup(key, number, flag);
  return number;
}

// KG4 is Guantanamo Bay only with a two-letter suffix (KG4AB): with one or
// three letters it is an ordinary call of the United States, which no prefix
// of the table can tell apart. Such a call is looked up under KG instead.
bool usaKg4Call(const std::string& call) {
  std::string prefix, normalised = call;
  PrefixOf(call, prefix, normalised);
  if (prefix != "KG4" || (normalised.size() != 4 && normalised.size() != 6)) return false;
  for (size_t i = 3; i < normalised.size(); ++i)
    if (normalised[i] < 'A' || normalised[i] > 'Z') return false;
  return true;
}

}  // namespace

// The two-step lookup: the whole call among the exact calls, also with a
// portable designator stripped, then the longest prefix of the normalised call
// (the logging screen) or of the call as typed (the station's own call).
CountryInfo ReferenceData::lookup(const std::string& call, bool prefixOfNormalised) const {
  std::string c = upper(trimRight(call));
  std::string prefix, normalised = c;
  PrefixOf(c, prefix, normalised);
  int number = wholeCallCountry(*this, c);
  if (number == 0) number = wholeCallCountry(*this, normalised);
  if (number == 0)
    number = longestPrefixCountry(*this, usaKg4Call(c) ? "KG" : prefixOfNormalised ? normalised : c);
  CountryInfo info = country(number);
  applyIslandRule(c, info);
  return info;
}

CountryInfo ReferenceData::lookupCall(const std::string& call) const { return lookup(call, true); }

CountryInfo ReferenceData::lookupOwnCall(const std::string& call) const {
  return lookup(call, false);
}

void ShowReferenceMissing(Host& host) {
  Screen& screen = host.screen();
  screen.setPalette0(0);
  screen.color(7, 0);
  screen.clear();
  screen.put(12, 2, "The Country/Prefix reference file DXCC.CTY", 7, 0);
  screen.put(13, 2, "or the IOTA reference file IOTA.REF is missing", 7, 0);
}

bool LoadIotaRef(Host& host, const std::string& path, const ReferenceColours& colours,
                 ReferenceData& data) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ShowReferenceMissing(host);
    return false;
  }
  Screen& screen = host.screen();
  screen.put(kMessageRow, kMessageCol, "Reading IOTA.REF file", colours.valueFg, colours.bg);
  host.pause(1);
  data.islandNames.assign(data.islandNames.size(), std::string());
  data.iotaLines = 0;
  LineReader reader(in);
  std::string line;
  bool overlong = false;
  while (reader.next(line, overlong)) {
    ++data.iotaLines;
    if (data.iotaLines % 20 == 0) showCounter(host, colours, data.iotaLines);
    if (line.size() < 5) continue;
    int continent = continentNumber(line.substr(0, 2));
    if (continent == 0) continue;
    int number = 0;
    bool digits = true;
    for (size_t i = 2; i < 5; ++i) {
      if (line[i] < '0' || line[i] > '9') digits = false;
      number = number * 10 + (line[i] - '0');
    }
    if (!digits || number < 1 || number > ReferenceData::kIslandNumbers) continue;
    data.islandNames[static_cast<size_t>((continent - 1) * ReferenceData::kIslandNumbers + number -
                                         1)] =
        fitted(line.substr(5), ReferenceData::kIslandNameWidth);
  }
  showCounter(host, colours, data.iotaLines);
  host.pause(1);
  in.close();
  screen.blank(kMessageRow, kMessageCol, 30, colours.normalFg, colours.bg);
  host.pause(1);
  return true;
}

bool LoadDxccCty(Host& host, const std::string& path, const ReferenceColours& colours,
                 const std::function<void()>& errorBeep, ReferenceData& data) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ShowReferenceMissing(host);
    return false;
  }
  Screen& screen = host.screen();
  screen.put(kMessageRow, kMessageCol, "Reading DXCC.CTY file", colours.valueFg, colours.bg);
  host.pause(1);
  data.countries.assign(1, std::string());
  data.prefixes.assign(1, std::string());
  data.exactCall.assign(1, 0);
  LineReader reader(in);
  std::string line, text;
  bool overlong = false;
  int lineNumber = 0;
  while (reader.next(line, overlong)) {
    ++lineNumber;
    if (overlong) {
      showCtyError(host, errorBeep, lineNumber);
      text.clear();
      continue;
    }
    if (!line.empty() && line[0] == '#') continue;
    text += trimRight(trimLeft(line));
    if (text.size() > kMaxRecord) {
      showCtyError(host, errorBeep, lineNumber);
      text.clear();
      continue;
    }
    if (text.empty() || text.back() != ';') continue;
    CtyRecord record;
    int number = data.countryCount() + 1;
    // A record is stored whole or not at all, so no country is left half-loaded.
    if (!parseRecord(text, record) || number > ReferenceData::kMaxCountries ||
        data.prefixCount() + record.prefixes.size() >
            static_cast<size_t>(ReferenceData::kMaxPrefixes)) {
      showCtyError(host, errorBeep, lineNumber);
      text.clear();
      continue;
    }
    text.clear();
    data.countries.push_back(record.entry);
    for (const std::string& prefix : record.prefixes) {
      bool exact = prefix[0] == '@';
      data.prefixes.push_back(prefixElement(number, exact ? prefix.substr(1) : prefix));
      data.exactCall.push_back(exact ? 1 : 0);
    }
    if (number % 20 == 0) showCounter(host, colours, number);
  }
  // A record still open at the end of the file was cut short.
  if (!text.empty()) showCtyError(host, errorBeep, lineNumber);
  data.prefixIndex = PrefixIndex(data.prefixes);
  std::vector<std::string> prefixOnly(1);
  for (size_t e = 1; e < data.prefixes.size(); ++e)
    if (!data.exactCall[e]) prefixOnly.push_back(data.prefixes[e]);
  data.prefixOnlyIndex = PrefixIndex(prefixOnly);
  showCounter(host, colours, data.countryCount());
  host.pause(1);
  in.close();
  screen.put(kMessageRow, kMessageCol, "IOTA and DXCC data loaded      ", colours.valueFg,
             colours.bg);
  return true;
}

bool LoadReferenceData(Host& host, const ReferenceColours& colours,
                       const std::function<void()>& errorBeep, ReferenceData& data) {
  return LoadIotaRef(host, dataFilePath("IOTA.REF"), colours, data) &&
         LoadDxccCty(host, dataFilePath("DXCC.CTY"), colours, errorBeep, data);
}

}  // namespace qz
