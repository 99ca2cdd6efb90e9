/*
 * Turns a stored record into one audit line with fixed columns and sends it to the printer, with a
 * message when that fails. AuditLine starts from 60 blanks and overwrites them by position, so
 * fields are padded before they are placed. PrintAuditLine opens the printer anew for each line,
 * checks its status, writes, and releases it before any message pause. PrinterReady makes the same
 * status test without writing.
 */
#include "services/printer_audit.h"

#include "core/qso_record.h"

namespace qz {

namespace {

constexpr int kReady = 144;

// Columns counted from 1, as the layout is given.
void place(std::string& line, int column, std::string_view text) {
  // Replaces as many characters as the text holds, so the line keeps its length as long as the
  // text ends by column 60. Twelve characters at column 49 just fit.
  line.replace(static_cast<size_t>(column - 1), text.size(), text);
}

std::string field(std::string_view record, Field f) {
  std::string text(fieldOf(record, f));
  // The padding lets callers read the first character or take a substring without checking the
  // length.
  text.resize(static_cast<size_t>(f.width), ' ');
  return text;
}

std::string bandText(char digit) {
  static constexpr const char* kBands[] = {" 10", " 15", " 20", " 40", " 80", "160"};
  // Digit '1' picks " 10" and '6' picks "160"; anything else prints as blanks.
  return digit >= '1' && digit <= '6' ? kBands[digit - '1'] : "   ";
}

}  // namespace

std::string AuditLine(int kind, std::string_view record, std::string_view extra) {
  std::string line(60, ' ');
  if (kind == kAuditEdit) place(line, 1, "Edit");
  if (kind == kAuditBand) place(line, 1, "Band");
  std::string number = field(record, rec::QsoNumber);
  if (number[0] == '0') number[0] = ' ';
  place(line, 6, number);
  const std::string time = field(record, rec::Time);
  place(line, 12, time.substr(0, 2));
  place(line, 14, ":");
  place(line, 15, time.substr(2, 2));
  place(line, 19, bandText(field(record, rec::Band)[0]));
  const char mode = field(record, rec::Mode)[0];
  place(line, 24, mode == '0' ? " CW" : mode == '1' ? "SSB" : "   ");
  place(line, 36, field(record, rec::Call));
  // A band line stops at the call and leaves the report columns blank.
  if (kind != kAuditBand) {
    place(line, 30, field(record, rec::RstSent));
    // RST received, serial received and the reference: record columns 30 to 41.
    place(line, 49, field(record, Field{30, 12}));
    // Index 51 is column 52, the first after the three-character report: "5990012" prints as "599
    // 012".
    if (line[51] == '0') line[51] = ' ';
  }
  if (kind == kAuditQso) {
    std::string text(extra);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    // Appended, not placed, so the extra text starts at column 61 and may have any length.
    line += text;
  }
  // Nothing from a record or a list may break the printed line.
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
  return line;
}

AuditOutcome PrintAuditLine(Host& host, const std::string& printer, int kind,
                            std::string_view record, std::string_view extra,
                            const AuditColours& colours) {
  Screen& s = host.screen();
  TickHold tickHeld(host);
  AuditOutcome outcome = AuditOutcome::Printed;
  {
    std::unique_ptr<Printer> port = host.openPrinter(printer);
    if (!port) {
      outcome = AuditOutcome::NotReady;
    } else if (port->status() != kReady) {
      // Off-line means the printer opened but its status is not 144; failing to open or to write
      // counts as not ready.
      outcome = AuditOutcome::OffLine;
    } else if (!port->writeLine(AuditLine(kind, record, extra))) {
      outcome = AuditOutcome::NotReady;
    }
  }  // closed here: a spooler takes the line as its job
  if (outcome == AuditOutcome::OffLine) {
    s.put(25, 2, "Printer is off-line.  This QSO was not printed " + std::string(20, ' '),
          colours.fg, colours.bg);
    host.pause(2);
  } else if (outcome == AuditOutcome::NotReady) {
    s.put(25, 2, "Printer not ready - line not printed.                       ", colours.fg,
          colours.bg);
    host.pause(2);
  }
  return outcome;
}

bool PrinterReady(Host& host, const std::string& printer) {
  std::unique_ptr<Printer> port = host.openPrinter(printer);
  // The null test comes first, so a printer that cannot be opened gives false.
  return port && port->status() == kReady;
}

}  // namespace qz
