#include "station/radio_file.h"

#include <cmath>

#include "core/data_files.h"
#include "core/text_number.h"

namespace qz {

namespace {

constexpr int kLines = 19;
// A radio file is a page of text; anything longer is not read past this.
constexpr size_t kMaxBytes = 64 * 1024;

// The file's lines, CR LF or LF ended, the last one also without an end.
std::vector<std::string> linesOf(std::string_view bytes) {
  std::vector<std::string> lines;
  bytes = bytes.substr(0, std::min(bytes.size(), kMaxBytes));
  size_t from = 0;
  while (from < bytes.size() && lines.size() < static_cast<size_t>(kLines)) {
    size_t end = bytes.find('\n', from);
    std::string line(bytes.substr(from, end == std::string_view::npos ? end : end - from));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (end == std::string_view::npos) break;
    from = end + 1;
  }
  return lines;
}

std::string upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

int integerOf(const std::string& text) {
  std::optional<long> v = leadingInteger(text);
  if (!v || *v > 1'000'000'000L || *v < -1'000'000'000L) return -1;  // no sense in a radio file
  return static_cast<int>(*v);
}

bool isFormat(char c) { return c == 'A' || c == 'D' || c == 'B'; }

// The longest frequency field each format can hold in a 32-bit count of hertz.
int maxFieldLength(char format) { return format == 'A' ? 11 : format == 'D' ? 6 : 4; }

// Line 2 of the network family: "host port" (a blank or a comma between them).
bool serverOf(const std::string& text, std::string& host, int& port) {
  size_t cut = text.find_first_of(" ,");
  host = text.substr(0, cut);
  std::string rest = cut == std::string::npos ? "" : text.substr(cut + 1);
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == ',')) rest.erase(0, 1);
  if (host.empty() || host.size() > 253) return false;
  for (char c : host)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
          c == '-'))
      return false;  // a plain host name or address, nothing a resolver could misread
  if (rest.empty()) {
    port = 4532;  // the radio server's own default
    return true;
  }
  for (char c : rest)
    if (c < '0' || c > '9') return false;
  port = integerOf(rest);
  return port >= 1 && port <= 65535;
}

}  // namespace

std::optional<std::string> ByteString(std::string_view text) {
  const size_t groups = (text.size() + 1) / 3;  // length / 3, rounded to the nearest
  std::string bytes;
  for (size_t g = 0; g < groups; ++g) {
    std::optional<long> v = leadingInteger(text.substr(g * 3, 3));
    if (!v || *v < 0 || *v > 255) return std::nullopt;
    bytes += static_cast<char>(static_cast<unsigned char>(*v));
  }
  return bytes;
}

RadioFileRead ReadRadioParameters(std::string_view bytes) {
  RadioFileRead read;
  std::vector<std::string> lines = linesOf(bytes);
  std::vector<std::string> fields;  // each line up to its ":", trailing blanks removed
  auto fail = [&](int line) {
    read.badLine = line;
    read.badText =
        line <= static_cast<int>(lines.size()) ? lines[static_cast<size_t>(line - 1)] : "";
    return read;
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    size_t colon = lines[i].find(':');
    if (colon == std::string::npos) return fail(static_cast<int>(i) + 1);
    std::string field = lines[i].substr(0, colon);
    while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.pop_back();
    fields.push_back(field);
  }
  if (fields.empty()) return fail(1);

  RadioParameters p;
  const std::string family = upper(fields[0]);
  if (family.starts_with("HAMLIB")) {
    p.family = RigFamily::Network;
    if (fields.size() < 2) return fail(2);
    if (!serverOf(fields[1], p.serverHost, p.serverPort)) return fail(2);
    // The server names its modes; they are held as the K family's MD codes.
    p.ssb1 = 1, p.ssb2 = 2, p.cw1 = 3, p.cw2 = 7, p.fm = 4, p.rtty = 6;
    read.parameters = p;
    return read;
  }
  if (family.starts_with("K"))
    p.family = RigFamily::K;
  else if (family.starts_with("FT"))
    p.family = RigFamily::Y;
  else if (family.starts_with("I"))
    p.family = RigFamily::I;
  if (fields.size() < static_cast<size_t>(kLines)) return fail(static_cast<int>(fields.size()) + 1);
  auto f = [&](int line) -> const std::string& { return fields[static_cast<size_t>(line - 1)]; };

  if (p.family == RigFamily::I) {
    p.address = integerOf(f(2).substr(0, 3));
    if (p.address < 0 || p.address > 255) return fail(2);
  } else {
    std::optional<std::string> init = ByteString(f(2));
    if (!init) return fail(2);
    p.init = *init;
  }
  std::optional<std::string> freqRequest = ByteString(f(3));
  if (!freqRequest) return fail(3);
  p.freqRequest = *freqRequest;
  p.freqFormat = upper(f(4)).empty() ? ' ' : upper(f(4))[0];
  if (!isFormat(p.freqFormat)) return fail(4);
  std::optional<double> factor = leadingNumber(f(5));
  if (!factor || !(*factor > 0) || *factor > 1e6) return fail(5);
  p.factor = *factor;
  p.freqPos = integerOf(f(6));
  if (p.freqPos < 1 || p.freqPos > 256) return fail(6);
  p.freqLen = integerOf(f(7));
  // Family I also sends line 7 bytes of frequency when tuning.
  const int maxLen = p.family == RigFamily::I ? std::min(6, maxFieldLength(p.freqFormat))
                                              : maxFieldLength(p.freqFormat);
  if (p.freqLen < 1 || p.freqLen > maxLen) return fail(7);
  p.freqReversed = upper(f(8)) == "R";
  std::optional<std::string> modeRequest = ByteString(f(9));
  if (!modeRequest) return fail(9);
  p.modeRequest = *modeRequest;
  p.modeFormat = upper(f(10)).empty() ? ' ' : upper(f(10))[0];
  if (!isFormat(p.modeFormat)) return fail(10);
  p.modePos = integerOf(f(11));
  if (p.modePos < 1 || p.modePos > 256) return fail(11);
  p.unused = integerOf(f(12));
  p.modeMask = integerOf(f(13));
  if (p.modeMask < 0 || p.modeMask > 255) return fail(13);
  int* codes[] = {&p.cw1, &p.cw2, &p.ssb1, &p.ssb2, &p.fm, &p.rtty};
  for (int line = 14; line <= 19; ++line) {
    std::optional<long> v = leadingInteger(f(line));
    if (!v || *v < -1 || *v > 255) return fail(line);
    *codes[line - 14] = static_cast<int>(*v);
  }
  read.parameters = p;
  return read;
}

std::vector<std::string> RadioFileNames() { return dataFileNames(".QZ"); }

}  // namespace qz
