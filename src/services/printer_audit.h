#pragma once
// The printer audit: with the audit on, every QSO is printed as one line at
// the moment it is logged and every later correction or band move as a
// marked line, a paper trail beside the contest file. Printing is best
// effort: a printer that is not ready loses the line, never the QSO.
#include <string>
#include <string_view>

#include "platform/host.h"

namespace qz {

// The kinds of audit line: a QSO, an "Edit" line, a "Band" line.
enum AuditKind { kAuditQso = 0, kAuditEdit = 1, kAuditBand = 2 };

// The 60 columns built from the 54-character record, then the extra text
// (trailing blanks removed; for QSO lines only).
std::string AuditLine(int kind, std::string_view record, std::string_view extra);

struct AuditColours {
  int fg = 15, bg = 0;  // the message line
};

enum class AuditOutcome { Printed, OffLine, NotReady };

// PrintAuditLine on the printer (a device path or a spooler command), with
// the message and its pause when the line could not be printed.
AuditOutcome PrintAuditLine(Host& host, const std::string& printer, int kind,
                            std::string_view record, std::string_view extra,
                            const AuditColours& colours);

// The printer status query: true when the printer reports ready (status 144).
bool PrinterReady(Host& host, const std::string& printer);

}  // namespace qz
