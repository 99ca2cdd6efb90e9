/*
 * Holds the screen side of a session: the message field on row 7, questions, the title box and the
 * menu. ask and tell both go through prompt, which clears the field first, so a new message
 * replaces the last one. The colours pass through table, which makes one set of drawing code serve
 * colour and monochrome screens.
 */
#include "checker/check_session.h"

#include "checker/report_jobs.h"
#include "checker/report_text.h"
#include "toolkit/window_box.h"

namespace qz::check {

int CheckSession::table(int n) const {
  // Monochrome leaves just 0 and 7: colours 1, 2 and 4 become 0, while 3, 5 and 6 become 7.
  static constexpr std::array<int, 8> mono = {0, 0, 0, 7, 0, 7, 7, 7};
  if (n < 0 || n > 7) return 7;
  return monochrome ? mono[static_cast<size_t>(n)] : n;
}

void CheckSession::prompt(const std::string& message) {
  Screen& s = screen();
  // table(7) is 7 in both modes, so table(7) + 7 would give 14 on a monochrome screen too; hence
  // the separate test.
  int fg = monochrome ? 7 : table(7) + 7, bg = monochrome ? 0 : table(1);
  s.blank(7, 31, 48, fg, bg);
  s.locate(7, 31);
  s.color(fg, bg);
  // A tab in a message moves to the next tab stop, as the screen's own output does.
  for (char c : message) {
    if (c == '\t') {
      int col = s.col();
      // Stops lie at columns 1, 9, 17 and so on: from column 31, 30 / 8 is 3, so next is 33 and
      // two blanks are printed. A stop beyond kCols prints nothing.
      int next = ((col - 1) / 8 + 1) * 8 + 1;
      if (next <= kCols) s.print(std::string(static_cast<size_t>(next - col), ' '));
    } else {
      s.print(std::string(1, c));
    }
  }
}

std::string CheckSession::ask(const std::string& question, int maxLength) {
  prompt(question);
  return lineInput(host, "", maxLength);
}

void CheckSession::tell(const std::string& message, double seconds) {
  prompt(message);
  host.pause(seconds);
}

bool CheckSession::nothingToDo() {
  if (totals.qsoCount > 0) return false;
  tell(kNothingToDo, 2);
  return true;
}

void CheckSession::showProgress(int lines) {
  // Shows full twenties only: 45 lines give 20 and 40, and fewer than 20 give nothing.
  for (int done = 20; done <= lines; done += 20) {
    screen().put(7, 70, usualNumber(done), monochrome ? 7 : table(7) + 7, monochrome ? 0 : table(1));
    host.pause(0.2);
  }
}

void CheckSession::drawTitle() {
  Screen& s = screen();
  XXBOX(s, "", 1, 1, 23, 79, 14, table(1), 7, table(1), table(7));
  s.put(2, 20, std::string("   Zenquill for IOTA ") + kVersionText + "   ", table(0), table(7));
  s.put(4, 10, "Program QZICHECK:  Post-Contest Editor, Logs & Analysis", table(7) + 7, table(1));
  s.blank(24, 70, 10, 7, 0);
  std::string memory = usualNumber(host.freeMemory());
  s.put(24, 70, memory.substr(0, 10), 7, 0);
}

void CheckSession::drawMenu() {
  struct Item {
    int row;
    const char* number;
    const char* text;
    const char* extension;
    int fileRow;
  };
  static constexpr Item items[] = {
      {9, "1", "   Edit .ALL File", ".ALL", 9},
      {10, "2", "   Dupe Sheets", ".DUP", 10},
      {11, "3", "   Multiplier Summary", ".MUL", 11},
      {12, "4", "   Entry File", ".LOG", 12},
      {13, "5", "   Print File", ".PRT", 13},
      {14, "6", "   Summary Sheet", ".SUM", 14},
      {15, "7", "   Amateur Data Interchange Format", ".ADI", 16},
      {17, "8", "   QSO Rate Analysis", nullptr, 0},
      {18, "9", "   Exit QZICHECK", nullptr, 0},
  };
  Screen& s = screen();
  int bg = table(1);
  int number = monochrome ? 7 : 14, text = monochrome ? 7 : 15;
  for (const Item& item : items) {
    s.put(item.row, 31, item.number, number, bg);
    s.color(text, bg);
    s.print(item.text);
    // Items that write no file have no extension. The .ADI name sits one row lower because its
    // text, printed from column 32, runs past column 56.
    if (item.extension) s.put(item.fileRow, 56, contest + item.extension, number, bg);
  }
  s.color(text, bg);
}

}  // namespace qz::check
