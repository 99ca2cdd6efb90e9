#include "platform/key_decoder.h"

#include <array>
#include <vector>

#include "platform/cp437.h"

namespace qz {

namespace {

enum class Status { Complete, Partial, Invalid };

struct Match {
  Status status = Status::Invalid;
  std::optional<Key> key;  // none: the bytes are consumed without a key
  size_t length = 0;
};

Match complete(std::optional<Key> key, size_t length) { return {Status::Complete, key, length}; }
Match partial() { return {Status::Partial, std::nullopt, 0}; }
Match invalid() { return {Status::Invalid, std::nullopt, 0}; }

constexpr int kShift = 1, kAlt = 2, kCtrl = 4;

// Modifier bits from an xterm modifier parameter (2 = Shift, 3 = Alt, 5 = Ctrl ...).
int modifierBits(int param) { return param > 1 ? (param - 1) & 7 : 0; }

// Scan code of F1..F12 (index 1..12) with modifiers; Alt wins over Ctrl over Shift.
int functionKey(int n, int mods) {
  if (n >= 1 && n <= 10) {
    if (mods & kAlt) return scan::AltF1 + n - 1;
    if (mods & kCtrl) return scan::CtrlF1 + n - 1;
    if (mods & kShift) return scan::ShiftF1 + n - 1;
    return scan::F1 + n - 1;
  }
  if (n == 11 || n == 12) {
    int i = n - 11;
    if (mods & kAlt) return scan::AltF11 + i;
    if (mods & kCtrl) return scan::CtrlF11 + i;
    if (mods & kShift) return scan::ShiftF11 + i;
    return scan::F11 + i;
  }
  return 0;
}

// Cursor-block keys with Ctrl or Alt have their own PC scan codes; Shift is ignored.
int cursorKey(int plain, int mods) {
  struct Row {
    int plain, ctrl, alt;
  };
  static constexpr std::array<Row, 10> rows = {{
      {scan::Up, 141, 152},
      {scan::Down, 145, 160},
      {scan::Left, scan::CtrlLeft, 155},
      {scan::Right, scan::CtrlRight, 157},
      {scan::Home, scan::CtrlHome, 151},
      {scan::End, scan::CtrlEnd, 159},
      {scan::PgUp, scan::CtrlPgUp, 153},
      {scan::PgDn, scan::CtrlPgDn, 161},
      {scan::Ins, 146, 162},
      {scan::Del, 147, 163},
  }};
  for (const Row& r : rows) {
    if (r.plain != plain) continue;
    if (mods & kCtrl) return r.ctrl;
    if (mods & kAlt) return r.alt;
    return r.plain;
  }
  return plain;
}

// The key of a letter final (CSI A, SS3 P ...), 0 when the final means nothing here.
int letterFinal(char final, int mods) {
  switch (final) {
    case 'A': return cursorKey(scan::Up, mods);
    case 'B': return cursorKey(scan::Down, mods);
    case 'C': return cursorKey(scan::Right, mods);
    case 'D': return cursorKey(scan::Left, mods);
    case 'H': return cursorKey(scan::Home, mods);
    case 'F': return cursorKey(scan::End, mods);
    case 'P': return functionKey(1, mods);
    case 'Q': return functionKey(2, mods);
    case 'R': return functionKey(3, mods);
    case 'S': return functionKey(4, mods);
    case 'Z': return scan::ShiftTab;
    default: return 0;
  }
}

// The key of CSI number ~ (and rxvt's $ ^ @ finals); 0 when unknown.
int tildeKey(int number, int mods) {
  switch (number) {
    case 1: case 7: return cursorKey(scan::Home, mods);
    case 2: return cursorKey(scan::Ins, mods);
    case 3: return cursorKey(scan::Del, mods);
    case 4: case 8: return cursorKey(scan::End, mods);
    case 5: return cursorKey(scan::PgUp, mods);
    case 6: return cursorKey(scan::PgDn, mods);
    default: break;
  }
  // F1..F12 in the vt220 numbering; 25..34 are F13..F20, which the Linux
  // console and rxvt send for Shift-F3..Shift-F10.
  static constexpr std::array<std::pair<int, int>, 20> fkeys = {{
      {11, 1}, {12, 2}, {13, 3}, {14, 4}, {15, 5}, {17, 6}, {18, 7}, {19, 8}, {20, 9}, {21, 10},
      {23, 11}, {24, 12}, {25, 103}, {26, 104}, {28, 105}, {29, 106}, {31, 107}, {32, 108},
      {33, 109}, {34, 110}}};
  for (auto [code, n] : fkeys) {
    if (code != number) continue;
    if (n > 100) return functionKey(n - 100, mods | kShift);
    return functionKey(n, mods);
  }
  return 0;
}

std::optional<Key> extended(int code) {
  if (code == 0) return std::nullopt;
  return Key::extended(code);
}

// ESC [ ... : control sequence with numeric parameters.
Match decodeCsi(std::string_view b) {
  // b starts with ESC [
  if (b.size() < 3) return partial();
  if (b[2] == '[') {  // Linux console F1..F5: ESC [ [ A..E
    if (b.size() < 4) return partial();
    char c = b[3];
    if (c >= 'A' && c <= 'E') return complete(Key::extended(scan::F1 + (c - 'A')), 4);
    return complete(std::nullopt, 4);
  }
  std::vector<int> params;
  int value = -1;
  // xterm with modifyFunctionKeys or modifyCursorKeys 3 marks its key
  // sequences private with a leading ">"; other markers are answers, no keys.
  bool markedKey = b[2] == '>';
  for (size_t i = markedKey ? 3 : 2; i < b.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(b[i]);
    if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      if (value > 100000) value = 100000;
    } else if (c == ';' || c == ':') {
      params.push_back(value);
      value = -1;
    } else if (c >= 0x3C && c <= 0x3F) {
      // private-parameter markers: keep reading, the sequence is not a key
      params.push_back(-2);
    } else if (c >= 0x20 && c <= 0x2F && c != '$') {
      // intermediate bytes
    } else if ((c >= 0x40 && c <= 0x7E) || c == '$') {  // rxvt ends Shift keys with $
      params.push_back(value);
      size_t length = i + 1;
      for (int p : params)
        if (p == -2) return complete(std::nullopt, length);
      int first = params[0] < 0 ? 1 : params[0];
      int mods = params.size() > 1 ? modifierBits(params[1]) : 0;
      char final = static_cast<char>(c);
      if (markedKey && std::string_view("~ABCDFHPQRS").find(final) == std::string_view::npos)
        return complete(std::nullopt, length);
      switch (final) {
        case '~': return complete(extended(tildeKey(first, mods)), length);
        case '$': return complete(extended(tildeKey(first, mods | kShift)), length);
        case '^': return complete(extended(tildeKey(first, mods | kCtrl)), length);
        case '@': return complete(extended(tildeKey(first, mods | kCtrl | kShift)), length);
        case 'a': return complete(extended(letterFinal('A', kShift)), length);  // rxvt Shift-arrows
        case 'b': return complete(extended(letterFinal('B', kShift)), length);
        case 'c': return complete(extended(letterFinal('C', kShift)), length);
        case 'd': return complete(extended(letterFinal('D', kShift)), length);
        default: break;
      }
      // CSI 1;5P style: the modifier is the second parameter; a lone
      // parameter before a letter (old CSI 2P and CSI 5A forms) is the modifier itself.
      if (params.size() == 1 && params[0] > 1) mods = modifierBits(params[0]);
      return complete(extended(letterFinal(final, mods)), length);
    } else {
      return invalid();  // a control byte inside: not a sequence after all
    }
    if (i > 24) return invalid();
  }
  return partial();
}

// ESC O x: the cursor and F1..F4 keys in application mode.
Match decodeSs3(std::string_view b) {
  size_t i = 2;
  int mods = 0;
  while (i < b.size() && b[i] >= '0' && b[i] <= '9') {
    mods = modifierBits(b[i] - '0');
    ++i;
  }
  if (i >= b.size()) return i > 4 ? invalid() : partial();
  char c = b[i];
  size_t length = i + 1;
  if (c >= 'a' && c <= 'd')  // rxvt Ctrl-arrows
    return complete(extended(letterFinal(static_cast<char>(c - 'a' + 'A'), kCtrl)), length);
  if (c == 'M') return complete(Key::character(chr::Enter), length);  // keypad Enter
  static constexpr std::string_view keypad = "jklmnopqrstuvwxy";  // * + , - . / 0..9
  static constexpr std::string_view keypadChars = "*+,-./0123456789";
  if (auto p = keypad.find(c); p != std::string_view::npos)
    return complete(Key::character(keypadChars[p]), length);
  if (c >= 0x40 && c <= 0x7E) return complete(extended(letterFinal(c, mods)), length);
  return invalid();
}

// Alt (sent as ESC first) added to an extended key, where the PC has a code for it.
std::optional<Key> withAlt(const std::optional<Key>& key) {
  if (!key || !key->isExtended()) return key;
  int s = key->scan;
  if (s >= scan::F1 && s <= scan::F10) return Key::extended(scan::AltF1 + s - scan::F1);
  if (s == scan::F11 || s == scan::F12) return Key::extended(scan::AltF11 + s - scan::F11);
  return Key::extended(cursorKey(s, kAlt));
}

Match decodeUtf8(std::string_view b) {
  unsigned char c = static_cast<unsigned char>(b[0]);
  size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
  if (need == 0 || c >= 0xF8) return complete(std::nullopt, 1);  // stray byte
  char32_t ch = c & (0x7F >> need);
  for (size_t i = 1; i < need; ++i) {
    if (i >= b.size()) return partial();
    unsigned char d = static_cast<unsigned char>(b[i]);
    if ((d & 0xC0) != 0x80) return complete(std::nullopt, i);
    ch = (ch << 6) | (d & 0x3F);
  }
  int code = cp437FromUnicode(ch);
  if (code < 0) return complete(std::nullopt, need);
  return complete(Key::character(code), need);
}

Match decodePlain(unsigned char c) {
  if (c == 127 || c == 8) return complete(Key::character(chr::Backspace), 1);
  if (c == 10) return complete(Key::character(chr::Enter), 1);
  if (c == 0) return complete(std::nullopt, 1);
  return complete(Key::character(c), 1);
}

Match decode(std::string_view b) {
  unsigned char c = static_cast<unsigned char>(b[0]);
  if (c >= 0x80) return decodeUtf8(b);
  if (c != 27) return decodePlain(c);
  if (b.size() < 2) return partial();
  unsigned char d = static_cast<unsigned char>(b[1]);
  if (d == '[') return decodeCsi(b);
  if (d == 'O') {
    if (b.size() < 3) return partial();
    return decodeSs3(b);
  }
  if (d == chr::Tab) return complete(Key::extended(scan::ShiftTab), 2);  // Linux console back-tab
  if (d == 27) {  // ESC ESC sequence: Alt with a function or cursor key (rxvt)
    if (b.size() < 3) return partial();
    if (b[2] == '[' || b[2] == 'O') {
      Match inner = decode(b.substr(1));
      if (inner.status == Status::Partial) return partial();
      if (inner.status == Status::Complete) return complete(withAlt(inner.key), inner.length + 1);
    }
    return complete(Key::character(chr::Esc), 1);
  }
  if (int alt = scan::altLetter(static_cast<char>(d))) return complete(Key::extended(alt), 2);
  if (d >= '1' && d <= '9') return complete(Key::extended(120 + (d - '1')), 2);
  if (d == '0') return complete(Key::extended(129), 2);
  if (d == '-') return complete(Key::extended(130), 2);
  if (d == '=') return complete(Key::extended(131), 2);
  return complete(Key::character(chr::Esc), 1);  // Esc, then whatever follows on its own
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, double now) {
  if (bytes.empty()) return;
  buffer_.append(bytes);
  lastByte_ = now;
}

std::optional<Key> KeyDecoder::next(double now) {
  while (!buffer_.empty()) {
    Match m = decode(buffer_);
    if (m.status == Status::Partial) {
      if (now - lastByte_ < kEscWait) return std::nullopt;
      // Given up: a leading Esc is the Esc key, a cut UTF-8 character is dropped.
      bool esc = buffer_[0] == 27;
      buffer_.erase(0, 1);
      if (esc) return Key::character(chr::Esc);
      continue;
    }
    if (m.status == Status::Invalid) {
      buffer_.erase(0, 1);  // the Esc of a broken sequence; the rest decodes on its own
      return Key::character(chr::Esc);
    }
    buffer_.erase(0, m.length);
    if (m.key) return m.key;
  }
  return std::nullopt;
}

}  // namespace qz
