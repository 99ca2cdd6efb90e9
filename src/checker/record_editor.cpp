#include "checker/record_editor.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "core/contest_file.h"
#include "core/contest_text.h"
#include "core/edit_journal.h"
#include "toolkit/window_box.h"

namespace qz::check {

namespace {

constexpr int kWindowRows = 11;
constexpr int kFirstRow = 3;   // screen row of window row 1
constexpr int kFirstCol = 13;  // screen column of record column 1
constexpr int kMessageRow = 24;  // write failures: row 25 keeps the help line

bool digit(char c) { return c >= '0' && c <= '9'; }
bool anyAllowed(char c) { return c == ' ' || c == '/' || digit(c) || (c >= 'A' && c <= 'Z'); }
bool in(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

// Records are written back at (n - 1) x 56 bytes, so every line of the file
// must be 54 characters and CR LF; a file with other line ends or shortened
// station lines would be overwritten in the wrong place. The QSOs of a file
// in such records; nullopt for any other file.
std::optional<size_t> qsosInFixedRecords(const std::string& path) {
  std::optional<std::string> bytes = readFileBytes(path);
  const size_t width = kRecordLength + 2, stationLines = kFirstQsoLine - 1;
  if (!bytes || bytes->size() % width != 0 || bytes->size() < stationLines * width) return std::nullopt;
  const size_t lines = bytes->size() / width;
  for (size_t i = 0; i < lines; ++i)
    if (bytes->compare(i * width + kRecordLength, 2, "\r\n") != 0) return std::nullopt;
  return lines - stationLines;
}

// A blank between the characters of the callsign (columns 3 - 14) would split
// the callsign in every report that reads it as a word.
bool blankInsideCall(std::string_view record) {
  std::string_view call = record.substr(2, 12);
  const size_t last = call.find_last_not_of(' ');
  return last != std::string_view::npos && call.substr(0, last).find(' ') != std::string_view::npos;
}

bool highlighted(int column) {
  return (column >= 3 && column <= 14) || (column >= 21 && column <= 24) ||
         (column >= 47 && column <= 50) || column >= 53;
}

}  // namespace

bool columnAllows(int column, char c) {
  switch (column) {
    case 1: case 17: return in(c, "01");
    case 2: case 27: case 30: return in(c, "12345");
    case 15: return in(c, "0123");
    case 21: return in(c, "012");
    case 23: case 25: return in(c, "012345");
    case 16: case 18: case 19: case 20: case 22: case 24: case 26: case 28: case 31:
    case 47: case 48: case 49: case 50: case 53: case 54:
      return digit(c);
    case 29: case 32: return in(c, " 123456789A");
    case 44: return in(c, " D");
    case 45: case 46: return in(c, " M");
    default: return column >= 1 && column <= kRecordLength && anyAllowed(c);
  }
}

std::string_view columnDescription(int column) {
  if (column == 1) return "Mode:  0=CW, 1=SSB";
  if (column == 2) return "Band:  1=10m, 2=15m, 3=20m, 4=40m, 5=80m";
  if (column <= 14) return "Callsign:";
  if (column <= 20) return "Date:  DDMMYY - Day Month Year";
  if (column <= 26) return "Time:  HHMMSS - Hours Minutes Seconds";
  if (column <= 29) return "RST Sent:";
  if (column <= 32) return "RST Received:";
  if (column <= 36) return "Serial Received:";
  if (column <= 41) return "IOTA Reference:";
  if (column == 44) return "D if Dupe";
  if (column == 45) return "M if IOTA Multiplier";
  if (column >= 47 && column <= 50) return "Serial Sent:";
  if (column >= 53) return "QSO Points:";
  return "";
}

namespace {

class RecordEditor {
 public:
  explicit RecordEditor(CheckSession& s) : s_(s), store_(s.log.qsos) {}

  void run() {
    std::string error;
    // The file must be opened for writing before anything else, and end in a
    // whole line as the logger leaves it (an end-of-file mark or a missing
    // last line end, which both programs read, is put right first).
    // An edit of the logger cut short by a crash goes into the file first: a
    // record written beside its journal would be overwritten by it later.
    const JournalFound journal = settleEditJournal(s_.contestFile(), error);
    if (journal == JournalFound::Failed || !file_.open(s_.contestFile(), error)) {
      s_.tell(cannotWriteMessage(s_.contestFile(), error), 3);
      return;
    }
    if (!file_.finishLastLine(error)) {
      s_.beep();
      s_.tell("Cannot edit " + s_.contestFile() + " - " + error, 3);
      return;
    }
    std::optional<size_t> qsos = qsosInFixedRecords(s_.contestFile());
    // A healthy file that changed since it was counted (the logger went on
    // with it) is read again, so the store and the records agree.
    if (qsos && (*qsos != store_.size() || journal == JournalFound::Applied) && !reread()) return;
    if (!qsos || *qsos != store_.size()) {
      s_.beep();
      s_.tell("Cannot edit " + s_.contestFile() + " - lines not 56 bytes", 3);
      return;
    }
    drawScreen();
    try {
      for (;;) {
        Key k = s_.host.readKey();
        const bool esc = !k.isExtended() && k.ch == chr::Esc;
        if (leavesRecord(k) && !mayLeaveRecord()) continue;
        if (esc) break;
        handle(k);
        updateDescription();
        s_.screen().locate(row_ + kFirstRow - 1, column_ + kFirstCol - 1);
      }
    } catch (const EndRequested&) {
      // The terminal closed or SIGTERM came: the changes typed into the row
      // (each character already checked by its column rule) are written,
      // unless the record could not be left as it stands.
      if (changedQso_ == 0 || !blankInsideCall(store_[static_cast<size_t>(changedQso_ - 1)]))
        writeBack();
      file_.close();
      throw;
    }
    leave();
  }

 private:
  bool reread() {
    LoadResult r = loadContestFile(s_.contestFile());
    if (!r.ok()) {
      s_.beep();
      s_.tell(loadErrorText(r, s_.contestFile()).substr(0, 48), 3);
      return false;
    }
    s_.totals = countTotals(r.log);
    s_.log = std::move(r.log);
    s_.counted = true;
    s_.recountWanted = false;
    s_.countedFile = s_.contestFile();
    return true;
  }

  int count() const { return static_cast<int>(store_.size()); }
  int current() const { return top_ + row_ - 1; }

  void drawScreen() {
    Screen& sc = s_.screen();
    sc.color(7, 0);
    sc.clear();
    sc.put(17, 13, "You can't DELETE characters - use Space Bar to clear them", 7, 0);
    static constexpr const char* warning[] = {
        "Warning!  This option is only for edits that are impossible in QZI or QZIOTA.",
        "If you edit callsigns, you may have errors with dupes, multipliers and points.",
        "When you edit anything that might change your score, exit and reload this file",
        "before generating any prints.   NOTE: QSOs marked as dupes will have non-zero",
        "values for QSO Points, logs or reports generated by QZICHECK will show 0 points"};
    for (int i = 0; i < 5; ++i) sc.put(19 + i, 2, warning[i], (i == 0 || i == 4) ? 15 : 7, 0);
    sc.put(25, 20, "Esc", 15, 0);
    sc.put(25, 23, " to return to QZCHECK Menu", 7, 0);
    XXBOX(sc, "  Edit - After the Contest ", 1, 10, 14, 60, 15, s_.table(1), 7, 0, 15);
    sc.put(15, 13, "Mode:  0=CW, 1=SSB", 7, 0);
    shownDescription_ = "Mode:  0=CW, 1=SSB";
    drawRows();
    sc.locate(kFirstRow, kFirstCol);
  }

  void drawRows() {
    for (int r = 1; r <= kWindowRows; ++r) {
      int q = top_ + r - 1;
      if (q > count()) break;
      const std::string& record = store_[static_cast<size_t>(q - 1)];
      for (int c = 1; c <= kRecordLength; ++c) drawCell(r, c, record[static_cast<size_t>(c - 1)]);
    }
  }

  void drawCell(int r, int c, char ch) {
    int fg = (!s_.monochrome && highlighted(c)) ? 15 : 7;
    s_.screen().put(r + kFirstRow - 1, c + kFirstCol - 1, std::string(1, ch), fg, 0);
  }

  static bool leavesRecord(const Key& k) {
    if (!k.isExtended()) return k.ch == chr::Esc;
    return k.scan == scan::Up || k.scan == scan::Down || k.scan == scan::PgUp ||
           k.scan == scan::PgDn;
  }

  // The record is left only with a callsign of one piece; until then the
  // cursor stays on it with the reason below the window.
  bool mayLeaveRecord() {
    Screen& sc = s_.screen();
    if (!blankInsideCall(store_[static_cast<size_t>(current() - 1)])) {
      sc.blank(16, 13, 50, 7, 0);
      return true;
    }
    s_.beep();
    sc.put(16, 13, "A callsign cannot hold a blank - QSO " + std::to_string(current()), 15, 0);
    sc.locate(row_ + kFirstRow - 1, column_ + kFirstCol - 1);
    return false;
  }

  // Writes the changed record back; false (the record still marked changed,
  // the reason on row 24) when it could not be written. The record is held by
  // its QSO number, so that a failed write is retried for that record and no
  // other, and the cursor does not leave it until it is on disk.
  bool writeBack() {
    if (changedQso_ == 0) return true;
    std::string error;
    const std::string& record = store_[static_cast<size_t>(changedQso_ - 1)];
    if (!file_.writeRecord(changedQso_ + kFirstQsoLine - 1, record, error)) {
      s_.screen().blank(kMessageRow, 1, kCols, 15, 0);
      s_.screen().put(kMessageRow, 2,
                      ("Cannot write QSO " + std::to_string(changedQso_) + ": " + error +
                       " - move again to retry").substr(0, kCols - 1),
                      15, 0);
      s_.beep();
      return false;
    }
    changedQso_ = 0;
    s_.screen().blank(kMessageRow, 1, kCols, 7, 0);
    return true;
  }

  // Leaving with a record that cannot be written: retried on R, or given up
  // on Esc, when the record goes back to what the file holds.
  void writeBackBeforeLeaving() {
    while (!writeBack()) {
      s_.screen().message(kMessageRow, 2,
                          "Cannot write QSO " + std::to_string(changedQso_) +
                              " - R to retry, Esc to leave it unchanged",
                          15, 0);
      Key k = s_.host.readKey();
      while (k.isExtended() || (k.ch != 'R' && k.ch != 'r' && k.ch != chr::Esc)) k = s_.host.readKey();
      if (k.ch == chr::Esc) {
        store_[static_cast<size_t>(changedQso_ - 1)] = original_;
        changedQso_ = 0;
        return;
      }
    }
  }

  void scroll(int k) {
    int newTop = std::max(1, std::min(top_ + k, count() - (kWindowRows - 1)));
    if (!writeBack()) return;
    top_ = newTop;  // the cursor keeps its row, so the current QSO moves with the top
    drawRows();
  }

  void handle(Key k) {
    if (k.isExtended()) {
      switch (k.scan) {
        case scan::Right: column_ = std::min(column_ + 1, kRecordLength); break;
        case scan::Left: column_ = std::max(column_ - 1, 1); break;
        case scan::Home: column_ = 1; break;
        case scan::End: column_ = kRecordLength; break;
        case scan::Up:
          if (current() == 1) break;
          if (row_ > 1) {
            if (writeBack()) --row_;
          } else {
            scroll(-1);
          }
          break;
        case scan::Down:
          if (current() == count()) break;
          if (row_ < kWindowRows) {
            if (writeBack()) ++row_;
          } else {
            scroll(1);
          }
          break;
        case scan::PgUp: scroll(-kWindowRows); break;
        case scan::PgDn: scroll(kWindowRows); break;
        default: break;
      }
      return;
    }
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(k.ch)));
    if (!anyAllowed(c) || !columnAllows(column_, c)) return;
    std::string& record = store_[static_cast<size_t>(current() - 1)];
    if (changedQso_ == 0) original_ = record;
    record[static_cast<size_t>(column_ - 1)] = c;
    drawCell(row_, column_, c);
    changedQso_ = current();
    s_.recountWanted = true;
    column_ = std::min(column_ + 1, kRecordLength);
  }

  void updateDescription() {
    std::string_view d = columnDescription(column_);
    if (d == shownDescription_) return;
    s_.screen().blank(15, 13, 50, 7, 0);
    s_.screen().put(15, 13, d, 7, 0);
    shownDescription_ = std::string(d);
  }

  void leave() {
    writeBackBeforeLeaving();
    file_.close();
    Screen& sc = s_.screen();
    sc.color(7, 0);
    sc.clear();
    s_.drawTitle();
    s_.drawMenu();
  }

  CheckSession& s_;
  std::vector<std::string>& store_;
  ContestFile file_;
  int top_ = 1, row_ = 1, column_ = 1;
  int changedQso_ = 0;    // the QSO whose record is changed and not yet on disk
  std::string original_;  // that record as the file holds it
  std::string shownDescription_;
};

}  // namespace

void EditRecords(CheckSession& session) {
  if (session.nothingToDo()) return;
  RecordEditor(session).run();
}

}  // namespace qz::check
