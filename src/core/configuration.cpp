#include "core/configuration.h"

#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>

#include "core/contest_file.h"
#include "core/durable_file.h"
#include "core/setting_line.h"
#include "core/text_number.h"
#include "platform/printer_port.h"

namespace qz {

namespace {

// Taken stores the value. The other two leave the field as it was: Refused silently, Faulty by
// having the line reported.
enum class Outcome { Taken, Refused, Faulty };

// write takes a non-const Configuration only because the accessors it shares with read return a
// mutable reference.
struct KeyRule {
  std::string key;
  std::function<Outcome(Configuration&, const std::string& value)> read;
  std::function<std::string(Configuration&)> write;
};

// A plain function pointer to a field's accessor: lambdas without captures convert to it, and a
// rule can copy it freely.
template <typename T>
using Access = T& (*)(Configuration&);

// Settings are 16-bit integers: a number beyond that range is a faulty line,
// one inside it but outside the accepted values is quietly ignored.
std::optional<int> smallInteger(const std::string& value) {
  // The bounds are tested before the cast, so the narrowing to int cannot change the number.
  auto n = leadingInteger(value);
  if (!n || *n < -32768 || *n > 32767) return std::nullopt;
  return static_cast<int>(*n);
}

// Both limits are inclusive. For QZ_SPEED with 1 to 99, "99" is stored, "100" is Refused and
// "40000" is Faulty.
KeyRule rangeRule(std::string key, Access<int> field, int low, int high) {
  // The lambdas capture by copy because they live on in the static table long after these
  // parameters are gone.
  return {std::move(key),
          [=](Configuration& c, const std::string& v) {
            auto n = smallInteger(v);
            if (!n) return Outcome::Faulty;
            if (*n < low || *n > high) return Outcome::Refused;
            field(c) = *n;
            return Outcome::Taken;
          },
          [=](Configuration& c) { return std::to_string(field(c)); }};
}

// For settings whose accepted values have gaps: with 7 and 8 accepted for QZ_DATABITS, 9 is
// Refused.
KeyRule choiceRule(std::string key, Access<int> field, std::vector<int> accepted) {
  return {std::move(key),
          [=](Configuration& c, const std::string& v) {
            auto n = smallInteger(v);
            if (!n) return Outcome::Faulty;
            for (int a : accepted) {
              if (*n == a) {
                field(c) = *n;
                return Outcome::Taken;
              }
            }
            return Outcome::Refused;
          },
          [=](Configuration& c) { return std::to_string(field(c)); }};
}

KeyRule switchRule(std::string key, Access<bool> field) {
  return {std::move(key),
          [=](Configuration& c, const std::string& v) {
            auto n = smallInteger(v);
            if (!n) return Outcome::Faulty;
            // Only 0 and 1 count; another number is not read as "on" but leaves the switch alone.
            if (*n != 0 && *n != 1) return Outcome::Refused;
            field(c) = *n == 1;
            return Outcome::Taken;
          },
          [=](Configuration& c) { return std::string(field(c) ? "1" : "0"); }};
}

KeyRule letterRule(std::string key, Access<char> field, std::string accepted) {
  return {std::move(key),
          [=](Configuration& c, const std::string& v) {
            // Exactly one character is wanted and case matters: with "EON" accepted, "E" is stored
            // and "e" is Refused. A letter setting is never Faulty.
            if (v.size() != 1 || accepted.find(v[0]) == std::string::npos) return Outcome::Refused;
            field(c) = v[0];
            return Outcome::Taken;
          },
          [=](Configuration& c) { return std::string(1, field(c)); }};
}

KeyRule textRule(std::string key, Access<std::string> field) {
  return {std::move(key),
          [=](Configuration& c, const std::string& v) {
            // An empty text never erases a field.
            if (v.empty()) return Outcome::Refused;
            field(c) = v;
            return Outcome::Taken;
          },
          [=](Configuration& c) { return field(c); }};
}

std::string floatText(float value) {
  char buffer[64];
  // Fixed form without a precision gives the shortest digits that read back as the same float,
  // with no exponent and no influence from the locale. Even the largest float, with 39 digits
  // before the point, fits the buffer.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("0");
}

KeyRule keyCalRule() {
  return {"QZ_KEYCAL",
          [](Configuration& c, const std::string& v) {
            auto x = leadingNumber(v);
            // The size is tested while the number is still wider than a float, since converting
            // one beyond the float range is undefined.
            if (!x || std::fabs(*x) > FLT_MAX) return Outcome::Faulty;
            c.keyCal = static_cast<float>(*x);
            return Outcome::Taken;
          },
          [](Configuration& c) { return floatText(c.keyCal); }};
}

KeyRule backgroundRule() {
  return {"QZ_BKCLR",
          [](Configuration& c, const std::string& v) {
            auto n = smallInteger(v);
            if (!n) return Outcome::Faulty;
            if (*n < 0 || *n > 7) return Outcome::Refused;
            // The file holds 0 to 7 and memory holds eight times that: 3 is kept as 24 and written
            // back as 24 / 8 = 3. Code that sets backgroundPalette must keep to multiples of 8, or
            // the division loses the remainder.
            c.colours.backgroundPalette = *n * 8;
            return Outcome::Taken;
          },
          [](Configuration& c) { return std::to_string(c.colours.backgroundPalette / 8); }};
}

// The table's keys in the order they are written.
const std::vector<KeyRule>& tableRules() {
  // Built on the first call and constant afterwards, so the pointers ruleFor hands out stay valid.
  // A new setting needs just one entry here to be both read and written.
  static const std::vector<KeyRule> rules = [] {
    std::vector<KeyRule> r;
    r.push_back(textRule("QZ_NAME", [](Configuration& c) -> std::string& { return c.name; }));
    r.push_back(textRule("QZ_ADD1", [](Configuration& c) -> std::string& { return c.address[0]; }));
    r.push_back(textRule("QZ_ADD2", [](Configuration& c) -> std::string& { return c.address[1]; }));
    r.push_back(textRule("QZ_ADD3", [](Configuration& c) -> std::string& { return c.address[2]; }));
    r.push_back(textRule("QZ_ADD4", [](Configuration& c) -> std::string& { return c.address[3]; }));
    r.push_back(textRule("QZ_ADD5", [](Configuration& c) -> std::string& { return c.address[4]; }));
    r.push_back(textRule("QZ_LCTR", [](Configuration& c) -> std::string& { return c.lctr; }));
    r.push_back(rangeRule(
        "QZ_SPEED", [](Configuration& c) -> int& { return c.speed; }, 1, 99));
    r.push_back(rangeRule(
        "QZ_WEIGHT", [](Configuration& c) -> int& { return c.weight; }, 30, 80));
    r.push_back(keyCalRule());
    r.push_back(rangeRule(
        "QZ_COMPORT", [](Configuration& c) -> int& { return c.cwPort; }, 0, 4));
    r.push_back(rangeRule(
        "QZ_RIGPORT", [](Configuration& c) -> int& { return c.rigPort; }, 0, 4));
    r.push_back(textRule("QZ_RADIO", [](Configuration& c) -> std::string& { return c.radio; }));
    r.push_back(rangeRule(
        "QZ_STEPFREQ", [](Configuration& c) -> int& { return c.stepFreq; }, 0, 1000));
    r.push_back(
        choiceRule("QZ_DATABITS", [](Configuration& c) -> int& { return c.dataBits; }, {7, 8}));
    r.push_back(
        choiceRule("QZ_STOPBITS", [](Configuration& c) -> int& { return c.stopBits; }, {1, 2}));
    r.push_back(letterRule(
        "QZ_PARITY", [](Configuration& c) -> char& { return c.parity; }, "EON"));
    r.push_back(choiceRule("QZ_BPS", [](Configuration& c) -> int& { return c.bps; },
                           {1200, 2400, 4800, 9600}));
    r.push_back(rangeRule(
        "QZ_AUTO", [](Configuration& c) -> int& { return c.autoCheck; }, 0, 2));
    r.push_back(switchRule("QZ_RATE", [](Configuration& c) -> bool& { return c.rate; }));
    r.push_back(switchRule("QZ_MODE", [](Configuration& c) -> bool& { return c.insertMode; }));
    r.push_back(switchRule("QZ_LOCK", [](Configuration& c) -> bool& { return c.lock; }));
    r.push_back(switchRule("QZ_SOUND", [](Configuration& c) -> bool& { return c.sound; }));
    // This setting is stored as the letter Y or N, unlike the 0 and 1 of the switches around it.
    r.push_back(letterRule(
        "QZ_RST", [](Configuration& c) -> char& { return c.rst; }, "YN"));
    r.push_back(switchRule("QZ_AUDIT", [](Configuration& c) -> bool& { return c.audit; }));
    r.push_back(switchRule("QZ_CWTEST", [](Configuration& c) -> bool& { return c.cwTest; }));
    // The letter O and the digit 0 are two different choices here.
    r.push_back(letterRule(
        "QZ_CWZERO", [](Configuration& c) -> char& { return c.cwZero; }, "O0T"));
    r.push_back(rangeRule(
        "QZ_WINCLR", [](Configuration& c) -> int& { return c.colours.window; }, 0, 7));
    r.push_back(backgroundRule());
    r.push_back(rangeRule(
        "QZ_LOGCLR", [](Configuration& c) -> int& { return c.colours.log; }, 0, 15));
    r.push_back(rangeRule(
        "QZ_QSOCLR", [](Configuration& c) -> int& { return c.colours.qso; }, 0, 15));
    r.push_back(rangeRule(
        "QZ_TTLCLR", [](Configuration& c) -> int& { return c.colours.titles; }, 0, 15));
    return r;
  }();
  return rules;
}

// The bytes are taken as unsigned, so those from 128 up, as in UTF-8 names, do not turn negative
// and count as control characters.
bool hasControlCharacter(const std::string& v) {
  for (unsigned char ch : v)
    if (ch < 32 || ch == 127) return true;
  return false;
}

// A device or directory path: absolute (or from the home directory when
// allowed), without control characters.
bool safePath(const std::string& v, bool homeAllowed) {
  if (v.empty() || hasControlCharacter(v)) return false;
  // rfind with position 0 is a prefix test. Only "~/" is accepted for the home directory; a form
  // such as "~name/" is Refused.
  return v[0] == '/' || (homeAllowed && v.rfind("~/", 0) == 0);
}

// A printer device path, or a spooler as plain words: nothing a shell would
// read as anything but a word, so the command cannot be turned into another.
bool safePrinter(const std::string& v) {
  // Blank and dash are accepted further in but not at the start: "lp -d office" passes, "-d
  // office" does not.
  if (v.empty() || v[0] == ' ' || v[0] == '-') return false;
  for (unsigned char ch : v) {
    bool plain =
        (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
        std::string_view(" ._-/=:@,+").find(static_cast<char>(ch)) != std::string_view::npos;
    if (!plain) return false;
  }
  return true;
}

// The files of a contest (NAME.ALL and the mirrors NAME-X.ALL, .OPR, .MMO, the
// backups .DMP and .OLD, the edit journal .JNL, the shared log's ledger .SHR,
// the spots note .SPT) and the files the programs read (settings, reference
// data, radio files, name lists, voice messages): an audit file that
// is one of them would have printed lines appended into it.
bool namesAProgramFile(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  // A FAT medium takes "pr.all." for PR.ALL: case and trailing dots and blanks do not count.
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
  for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  for (const char* own : {"QZCONFIG.TXT", "QZCHECK.TXT", "QZHELP.TXT", "IOTA.REF", "DXCC.CTY",
                          "IOTA.MSG", "IOTAEND.MSG", "MASTER.DTA", "QZLOAD.TMP"})
    if (name == own) return true;
  const size_t dot = name.find_last_of('.');
  if (dot == std::string::npos) return false;
  const std::string extension = name.substr(dot);
  for (const char* own :
       {".ALL", ".OPR", ".MMO", ".DMP", ".OLD", ".JNL", ".SHR", ".SPT", ".QZ", ".LST", ".WAV"})
    if (extension == own) return true;
  return false;
}

// QZ_PRINTER: a spooler command, a character device or an audit file. A
// regular file, a missing path or a link is a faulty line, as a wrong serial
// port is: the printer would otherwise create or append to a file, the
// contest file included.
Outcome readPrinter(Configuration& c, const std::string& v) {
  if (!safePrinter(v)) return Outcome::Refused;
  const PrinterKind kind = printerKind(v);
  if (kind == PrinterKind::Refused) return Outcome::Faulty;
  if (kind == PrinterKind::AuditFile && namesAProgramFile(v.substr(kAuditFilePrefix.size())))
    return Outcome::Faulty;
  c.devices.printer = v;
  return Outcome::Taken;
}

// A setting names a device, never a file: a file name here would be opened
// for writing at start-up, whatever it is (the contest file included).
bool safeSound(const std::string& v) {
  // The match is exact, so "ALSA" is not accepted.
  return v == "auto" || v == "alsa" || v == "speaker" || v == "none";
}

// A server as host:port: a name or an address of plain characters, a port 1 to 65535.
bool safeServer(const std::string& v) {
  std::string host;
  int port = 0;
  return splitServer(v, host, port);
}

// A callsign to log in with: letters, digits, strokes and dashes (an SSID).
bool safeLogin(const std::string& v) {
  if (v.empty() || v.size() > 16) return false;
  for (unsigned char ch : v)
    if (!std::isalnum(ch) && ch != '/' && ch != '-') return false;
  return true;
}

// A server address of the shared log: nats://host or nats://host:port (the
// scheme may be left out), a host name or address and nothing else. A user
// and password in the address would sit in the clear in this file: refused.
bool safeNatsServer(const std::string& v) {
  std::string rest = v.rfind("nats://", 0) == 0 ? v.substr(7) : v;
  if (rest.empty() || rest.size() > 200) return false;
  size_t colon = rest.rfind(':');
  std::string host = colon == std::string::npos ? rest : rest.substr(0, colon);
  if (colon != std::string::npos) {
    std::string port = rest.substr(colon + 1);
    if (port.empty() || port.size() > 5 ||
        port.find_first_not_of("0123456789") != std::string::npos)
      return false;
    if (std::stoi(port) < 1 || std::stoi(port) > 65535) return false;
  }
  if (host.empty() || host[0] == '-' || host[0] == '.') return false;
  for (unsigned char ch : host) {
    bool plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                 ch == '.' || ch == '-';
    if (!plain) return false;
  }
  return true;
}

// One server, or several separated by commas (the servers of a cluster).
bool safeShareServer(const std::string& v) {
  size_t start = 0;
  for (;;) {
    const size_t comma = v.find(',', start);
    if (!safeNatsServer(v.substr(start, comma == std::string::npos ? std::string::npos : comma - start)))
      return false;
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

// accepted is a plain function pointer, so a check passed in cannot capture anything. A value it
// turns down is Refused without a message.
KeyRule hostRule(std::string key, Access<std::string> field, bool (*accepted)(const std::string&)) {
  return {std::move(key),
          [=](Configuration& c, const std::string& v) {
            if (!accepted(v)) return Outcome::Refused;
            field(c) = v;
            return Outcome::Taken;
          },
          [=](Configuration& c) { return field(c); }};
}

const std::vector<KeyRule>& hostRules() {
  static const std::vector<KeyRule> rules = [] {
    // A serial port must be a terminal line: keying DTR or sending radio
    // commands to a disk or to /dev/null is refused as a faulty line, with its
    // message. A path that is not there yet (an adapter not plugged in) is
    // kept: opening it later reports the port not available.
    auto comRule = [](std::string key, Access<std::string> field) {
      return KeyRule{std::move(key),
                     [=](Configuration& c, const std::string& v) {
                       if (!safePath(v, false)) return Outcome::Refused;
                       if (serialPathKind(v) == SerialPathKind::NotALine) return Outcome::Faulty;
                       field(c) = v;
                       return Outcome::Taken;
                     },
                     [=](Configuration& c) { return field(c); }};
    };
    auto directory = [](const std::string& v) { return safePath(v, true); };
    std::vector<KeyRule> r;
    r.push_back(comRule("QZ_COM1", [](Configuration& c) -> std::string& { return c.devices.com[0]; }));
    r.push_back(comRule("QZ_COM2", [](Configuration& c) -> std::string& { return c.devices.com[1]; }));
    r.push_back(comRule("QZ_COM3", [](Configuration& c) -> std::string& { return c.devices.com[2]; }));
    r.push_back(comRule("QZ_COM4", [](Configuration& c) -> std::string& { return c.devices.com[3]; }));
    r.push_back(
        KeyRule{"QZ_PRINTER", readPrinter, [](Configuration& c) { return c.devices.printer; }});
    r.push_back(hostRule(
        "QZ_DRIVEA", [](Configuration& c) -> std::string& { return c.devices.driveA; }, directory));
    r.push_back(hostRule(
        "QZ_SOUNDDEV", [](Configuration& c) -> std::string& { return c.devices.sound; },
        safeSound));
    r.push_back(hostRule(
        "QZ_KEYER", [](Configuration& c) -> std::string& { return c.devices.keyer; },
        [](const std::string& v) {
          return v == "DTR" || v == "CWDAEMON" || v == "HAMLIB" || v == "WINKEYER";
        }));
    r.push_back(hostRule(
        "QZ_CWDAEMON", [](Configuration& c) -> std::string& { return c.devices.cwDaemon; },
        safeServer));
    r.push_back(hostRule(
        "QZ_VOICE", [](Configuration& c) -> std::string& { return c.devices.voiceFolder; },
        directory));
    r.push_back(hostRule(
        "QZ_VOICEPTT", [](Configuration& c) -> std::string& { return c.devices.voicePtt; },
        [](const std::string& v) {
          return v == "HAMLIB" || v == "RTS" || v == "CWDAEMON" || v == "NONE";
        }));
    r.push_back(hostRule(
        "QZ_CLUSTER", [](Configuration& c) -> std::string& { return c.spots.cluster; },
        safeServer));
    r.push_back(hostRule(
        "QZ_CLUSTERCALL", [](Configuration& c) -> std::string& { return c.spots.clusterCall; },
        safeLogin));
    r.push_back(rangeRule(
        "QZ_SPOTAGE", [](Configuration& c) -> int& { return c.spots.spotAge; }, 1, 1440));
    // A server address that cannot be taken is shown as faulty: the operator
    // who set one expects a shared log.
    r.push_back(KeyRule{"QZ_SHARE",
                        [](Configuration& c, const std::string& v) {
                          if (!safeShareServer(v)) return Outcome::Faulty;
                          c.share = v;
                          return Outcome::Taken;
                        },
                        [](Configuration& c) { return c.share; }});
    r.push_back(KeyRule{"QZ_NODE",
                        [](Configuration& c, const std::string& v) {
                          if (v.size() != 1 || !std::isalpha(static_cast<unsigned char>(v[0])))
                            return Outcome::Faulty;
                          c.node =
                              static_cast<char>(std::toupper(static_cast<unsigned char>(v[0])));
                          return Outcome::Taken;
                        },
                        [](Configuration& c) { return std::string(1, c.node); }});
    return r;
  }();
  return rules;
}

const KeyRule* ruleFor(const std::string& key) {
  // Keys must match exactly. A null result tells readLine that the key is unknown and the line is
  // to be kept as it is.
  for (const auto* rules : {&tableRules(), &hostRules()})
    for (const KeyRule& rule : *rules)
      if (rule.key == key) return &rule;
  return nullptr;
}

// One message line ("MSG3=text"); lines not of that form are left alone.
void readMessageLine(Configuration& c, const std::string& line) {
  // The caller has checked that the line starts with "MSG", so a "=" lies at index 3 or later and
  // p - 3 below cannot wrap.
  size_t p = line.find('=');
  // "=" at positions 4 to 6 (counted from 1), with text after it.
  if (p == std::string::npos || p + 1 > 6 || p + 1 == line.size()) return;
  auto number = leadingInteger(std::string_view(line).substr(3, p - 3));
  if (!number || *number < 1 || *number > 10) return;
  // Numbers count from 1 and the array from 0: "MSG3=CQ TEST" has its "=" at index 4, gives the
  // number 3 and fills messages[2].
  c.messages[static_cast<size_t>(*number - 1)] = line.substr(p + 1);
}

// False when the line is faulty.
bool readLine(Configuration& c, const std::string& raw) {
  // The message reader gets the raw line, before control characters are taken out. The line then
  // runs on through the key handling, where the MSG test at the end keeps it out of otherLines, so
  // it is not saved twice.
  if (raw.rfind("MSG", 0) == 0) readMessageLine(c, raw);
  // A stray control character (a CR left by an editor) is no part of a key line.
  std::string line;
  for (char ch : raw)
    if (static_cast<unsigned char>(ch) >= 32 && ch != 127) line += ch;
  size_t p = line.find('=');
  // A line without "=" or with nothing after it is passed over: it raises no error, changes no
  // field and is not kept for the next write.
  if (p == std::string::npos || p + 1 == line.size()) return true;
  std::optional<SettingLine> setting = splitSettingLine(line);
  if (!setting) return true;
  if (const KeyRule* rule = ruleFor(setting->key))
    return rule->read(c, setting->value) != Outcome::Faulty;
  // Keys of other versions or added by hand are kept for the next write.
  if (!setting->key.empty() && setting->key.rfind("MSG", 0) != 0) c.otherLines.push_back(line);
  return true;
}

// A value never breaks out of its line.
std::string oneLine(std::string value) {
  // Each CR or LF becomes a blank, so a value that contains one cannot start a line of its own and
  // be read back as another setting.
  for (char& ch : value)
    if (ch == '\r' || ch == '\n') ch = ' ';
  return value;
}

std::string keyLine(const std::string& key, const std::string& value) {
  std::string padded = key;
  // Padding to 12 characters puts the "=" in column 13, as in "QZ_SPEED    =25". A longer key is
  // not cut.
  if (padded.size() < 12) padded.resize(12, ' ');
  return padded + "=" + oneLine(value) + "\r\n";
}

}  // namespace

void Configuration::reset() {
  Configuration defaults;
  defaults.messages = messages;
  defaults.name = name;
  defaults.address = address;
  defaults.lctr = lctr;
  defaults.devices = devices;
  defaults.spots = spots;
  defaults.otherLines = otherLines;
  defaults.monochrome = monochrome;
  if (monochrome) defaults.colours = kMonochromeColours;
  *this = std::move(defaults);
}

bool splitServer(const std::string& text, std::string& host, int& port) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
  std::string name = text.substr(0, colon);
  // A leading dash could be read as an option by a program handed the name.
  if (name.front() == '-') return false;
  if (name.size() > 2 && name.front() == '[' && name.back() == ']')
    name = name.substr(1, name.size() - 2);
  for (unsigned char ch : name)
    if (!std::isalnum(ch) && ch != '.' && ch != '-' && ch != ':' && ch != '_') return false;
  const std::string digits = text.substr(colon + 1);
  if (digits.size() > 5) return false;
  long number = 0;
  for (unsigned char ch : digits) {
    if (!std::isdigit(ch)) return false;
    number = number * 10 + (ch - '0');
  }
  if (number < 1 || number > 65535) return false;
  host = name;
  port = static_cast<int>(number);
  return true;
}

std::string Configuration::driveADirectory() const {
  if (devices.driveA.rfind("~/", 0) == 0) {
    // The home directory is looked up at each call, and the setting itself keeps its "~/" and is
    // saved that way. With HOME at /home/op, "~/qz" gives "/home/op/qz", since substr(1) drops
    // only the tilde.
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + devices.driveA.substr(1);
  }
  return devices.driveA;
}

Configuration parseConfiguration(const std::vector<std::string>& lines, bool monochrome,
                                 std::vector<std::string>* faulty) {
  Configuration c;
  for (const std::string& line : lines) {
    // readLine stands first in the condition because it does the actual loading; it must run even
    // when the caller passes no list for faulty lines.
    if (!readLine(c, line) && faulty) faulty->push_back(line);
  }
  c.monochrome = monochrome;
  if (monochrome) {
    // The colours just read are put aside before the monochrome set replaces them; in the other
    // order the file's colours would be lost.
    c.storedColours = c.colours;
    c.colours = kMonochromeColours;
  }
  return c;
}

Configuration readConfiguration(Host& host, bool monochrome, const std::string& path) {
  auto lines = readLines(path);
  // A file that cannot be read is no error: the program starts on the defaults, with the
  // monochrome colours if asked for.
  if (!lines) return parseConfiguration({}, monochrome);
  std::vector<std::string> faulty;
  Configuration c = parseConfiguration(*lines, monochrome, &faulty);
  Screen& screen = host.screen();
  for (size_t i = 0; i < faulty.size(); ++i) {
    // The number counts the faulty lines, not lines of the file: "ERROR 2" is the second one
    // found. All messages share one row, so the trailing blanks cover the rest of a longer
    // predecessor.
    screen.put(kRows, 2, "ERROR " + std::to_string(i + 1) + " *" + faulty[i] + std::string(30, ' '),
               screen.fg(), screen.bg());
    // The pause keeps each message on the screen before the next one overwrites it.
    host.pause(1);
  }
  return c;
}

std::string formatConfiguration(const Configuration& config) {
  Configuration c = config;
  c.colours = config.fileColours();
  std::string text;
  for (int i = 0; i < 9; ++i)
    text += "MSG" + std::to_string(i + 1) + "=" + oneLine(c.messages[i]) + "\r\n";
  for (const auto* rules : {&tableRules(), &hostRules()})
    for (const KeyRule& rule : *rules) {
      // The shared-log keys are written only where a station shares its log.
      const std::string value = rule.write(c);
      if ((rule.key == "QZ_SHARE" || rule.key == "QZ_NODE") && (value.empty() || value == " "))
        continue;
      text += keyLine(rule.key, value);
    }
  for (const std::string& line : c.otherLines) text += oneLine(line) + "\r\n";
  return text;
}

bool writeConfiguration(const Configuration& config, std::string& error, const std::string& path) {
  // The whole text is ready before the file is touched; on failure the result is false and error
  // holds the reason.
  return replaceFileDurably(path, formatConfiguration(config), error);
}

}  // namespace qz
