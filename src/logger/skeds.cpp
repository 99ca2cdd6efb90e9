#include "logger/skeds.h"

#include <algorithm>
#include <fstream>

#include "core/contest_file.h"
#include "core/durable_file.h"
#include "toolkit/error_beep.h"
#include "toolkit/window_box.h"

namespace qz {

namespace {

constexpr int kRow = 23, kTimeCol = 18, kTextCol = 24;
// A longer line of a side file is not a line this logger wrote; no more of it is read.
constexpr size_t kMaxLine = 4096;

bool digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Both halves are two digits by the time they are compared, so text order equals number order.
bool validTime(std::string_view hhmm) {
  return hhmm.size() == 4 && digits(hhmm) && hhmm.substr(0, 2) <= "23" && hhmm.substr(2) <= "59";
}

std::string twoDigits(long n) {
  return std::string{static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

// Its five characters and the blank SkedEntry adds put the sked time at offset 6 of a file line,
// where SkedLoad looks for it.
std::string clockText(Host& host) {
  const long secs = static_cast<long>(host.timeOfDay());
  return twoDigits(secs / 3600 % 24) + ":" + twoDigits(secs / 60 % 60);
}

// Cut to the width, control characters shown as a blank. Code-page
// characters stay: the F7 preset puts a middle dot (250) after the call.
std::string printable(std::string_view text) {
  std::string out(text.substr(0, kSkedTextWidth));
  for (char& c : out) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code == 127 || code == 255) c = ' ';
  }
  return out;
}

}  // namespace

void SkedLoad(SkedBook& book, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return;
  std::string line;
  while (book.list.size() < kSkedsLoaded) {
    line.clear();
    // An overlong line is still consumed up to its newline, so its tail is not taken for a line of
    // its own. A last line without a newline is kept, since only an empty one at the end of the
    // file stops the loop.
    int c = 0;
    while ((c = in.get()) != std::char_traits<char>::eof() && c != '\n')
      if (line.size() < kMaxLine) line += static_cast<char>(c);
    if (c == std::char_traits<char>::eof() && line.empty()) break;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Column 8 is the second digit of the sked time; a blank there means none.
    if (line.size() < 10 || line[7] == ' ') continue;
    // In "14:05 1530text" the sked time is "1530" and the text starts at offset 10; the leading
    // clock time is not used.
    const std::string time = line.substr(6, 4);
    if (!validTime(time)) continue;
    book.list.push_back(time + printable(std::string_view(line).substr(10)));
  }
  std::sort(book.list.begin(), book.list.end());
}

// Once kSkedsTyped entries are held, the new one overwrites the entry at that last typed position
// in time order, so the list does not grow. Sorting as text is sorting by time, because the four
// digits lead.
void AddSked(SkedBook& book, const std::string& entry) {
  if (book.list.size() >= kSkedsTyped)
    book.list[kSkedsTyped - 1] = entry;
  else
    book.list.push_back(entry);
  std::sort(book.list.begin(), book.list.end());
}

// "9" becomes "0900", "14" becomes "1400" and "930" becomes "0930". An empty time stays empty,
// which SkedEntry takes as a reminder without a time.
std::string CompleteSkedTime(const std::string& typed) {
  switch (typed.size()) {
    case 1:
      return "0" + typed + "00";
    case 2:
      return typed + "00";
    case 3:
      return "0" + typed;
    default:
      return typed;
  }
}

bool SkedEntry(SkedForm& f) {
  Host& host = f.host;
  Screen& s = host.screen();
  // The form's fields on the entry line, its heading on the row below (the
  // mode beside the entry line) and the message line.
  CoveredCells covered(s, kRow, kTimeCol, 1, kCols - kTimeCol + 1);
  covered.add(kRow + 1, 1, 2, kCols);
  auto tidy = [&] { covered.restore(); };
  s.blank(25, 1, 70, f.messageFg, f.messageBg);
  s.put(25, 2, "Sked or Reminder.     Press Minus to cancel.", f.messageFg, f.messageBg);
  s.blank(kRow + 1, 1, 80, f.screenFg, f.screenBg);
  s.put(kRow + 1, kTimeCol, "Time  Callsign + other information", f.screenFg, f.screenBg);
  s.blank(kRow, kTimeCol, 34, f.screenFg, f.screenBg);

  std::string time, text = f.preset.substr(0, kSkedTextWidth);
  int timeCursor = 0;
  s.put(kRow, kTimeCol, "....", f.fieldFg, f.fieldBg);
  s.put(kRow, kTextCol, text + std::string(kSkedTextWidth - text.size(), '.'), f.fieldFg,
        f.fieldBg);
  auto message = [&](const std::string& m) {
    ErrorBeep(host, f.soundOn);
    s.put(25, 2, m + std::string(30, ' '), f.messageFg, f.messageBg);
  };
  // One field until it is left by a key of its own; false on Minus.
  auto edit = [&](std::string& value, const char* mode, int max, int col, int& cursor,
                  int& endKey) {
    for (;;) {
      int keyCode = 0, allDigits = 0;
      endKey = 0;
      XXINPUT(host, f.editor, value, mode, 0, max, kRow, col, cursor, endKey, keyCode, allDigits,
              f.insert, 0, f.fieldFg, f.fieldBg, f.soundOn ? 1 : 0);
      const int hot = f.editor.HotKey;
      f.editor.HotKey = 0;
      if (hot == 0 && keyCode == 199) return false;
      if (hot == 0 && endKey != 0) return true;
      if (hot != 0 || keyCode != 0) cursor = 0;  // keys of the logging screen do nothing here
    }
  };
  for (;;) {
    int endKey = 0;
    if (!edit(time, "I", 4, kTimeCol, timeCursor, endKey)) {
      tidy();
      return false;
    }
    const std::string full = CompleteSkedTime(time);
    if (!full.empty() && full.substr(0, 2) > "23") {
      message("Hours must be 00 - 23");
      timeCursor = 1;
      continue;
    }
    if (!full.empty() && full.substr(2, 2) > "59") {
      message("Minutes must be 00 - 59");
      timeCursor = 3;
      continue;
    }
    int textCursor = 0;
    if (!edit(text, "U", static_cast<int>(kSkedTextWidth), kTextCol, textCursor, endKey)) {
      tidy();
      return false;
    }
    if (endKey == 2) {  // Tab: back to the time
      timeCursor = 0;
      continue;
    }
    if (text.empty()) {
      tidy();
      return false;
    }
    const std::string skedTime = full.empty() ? std::string(4, ' ') : full;
    std::string error;
    if (!appendDurably(f.path, clockText(host) + " " + skedTime + text + "\r\n", error)) {
      // The sked stays in the list for this run; the operator learns it is not on disk.
      message(("Sked not saved: " + error).substr(0, 58));
      host.pause(3);
    }
    if (!full.empty()) AddSked(f.book, full + text);
    tidy();
    return true;
  }
}

void SkedList(Screen& screen, const SkedBook& book, const std::string& nowHhmm,
              const WindowColours& colours) {
  constexpr int r = 1, c = 1;
  XXBOX(screen, " Skeds and Reminders ", r, c, 10, 44, colours.headerFg(), colours.headerBg(),
        colours.emphasisFg(), colours.window, colours.normalFg());
  const auto& list = book.list;
  if (list.empty()) return;
  // Starts at the first sked not earlier than now and wraps round: 0900, 1400 and 2100 seen at
  // 1500 are shown as 2100, 0900, 1400. When all are earlier it starts with the first of the list.
  // The text comparison needs nowHhmm as four digits with leading zeros.
  size_t first = 0;
  while (first < list.size() && list[first].substr(0, 4) < nowHhmm) ++first;
  if (first == list.size()) first = 0;
  for (size_t n = 0; n < 7 && n < list.size(); ++n) {
    const std::string& e = list[(first + n) % list.size()];
    const std::string line = e.substr(0, 2) + ":" + e.substr(2, 2) + "  " + e.substr(4);
    screen.put(r + 2 + static_cast<int>(n), c + 4, line.substr(0, 38),
               n == 0 ? colours.emphasisFg() : colours.normalFg(), colours.window);
  }
}

std::optional<std::string> DueSked(const SkedBook& book, int nowHhmm) {
  for (const std::string& e : book.list) {
    // Guards the number conversion below, which would throw on a time without digits.
    if (!digits(std::string_view(e).substr(0, 4))) continue;
    // A sked of 1430 gives 2400 at 1430 and 2401 at 1429, and either returns it. When several
    // match, the first in time order is returned.
    const int d = 2400 + std::stoi(e.substr(0, 4)) - nowHhmm;
    if (d == 2400 || d == 2401) return e;
  }
  return std::nullopt;
}

}  // namespace qz

namespace qz {

// The side file takes the contest file's path with its ending replaced, so "dir/TEST.ALL" gives
// "dir/TEST.MMO". With another ending the contest name alone is the base, without a directory.
std::string SkedFilePath(const std::string& contestFilePath, const std::string& contest) {
  const std::string& p = contestFilePath;
  const std::string base = p.size() >= 4 && (p.ends_with(".ALL") || p.ends_with(".all"))
                               ? p.substr(0, p.size() - 4)
                               : contest;
  // The side file under the case its name has (a FAT medium gives base.mmo);
  // when there is none, or two names differ only by case, the name as made.
  FileByName found = findIgnoringCase(base + ".MMO");
  return found.exists && !found.ambiguous() ? found.path : base + ".MMO";
}

}  // namespace qz
