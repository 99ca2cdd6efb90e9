#pragma once
// The printer: a character device opened for appending (/dev/usb/lp0,
// /dev/lp0), the print spooler given as its command words ("lp",
// "lp -d queue", "lpr -P queue"), run without a shell, or a plain file named
// as "file:AUDIT.TXT" for an audit kept on disk.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/devices.h"

namespace qz {

// Status byte of a printer that is ready: not busy and selected.
inline constexpr int kPrinterReady = 0x90;
// A spooler queue that is stopped or refuses jobs: not busy, not selected (off line).
inline constexpr int kPrinterOffline = 0x80;
// The spooler could not be asked (no scheduler, no such queue): an I/O error.
inline constexpr int kPrinterNoAnswer = 0x08;

// The status byte from a parallel port's status register: busy and ack come
// inverted from the port, so they are flipped as the BIOS did.
int biosPrinterStatus(int portStatus);

// A spooler command taken apart: its words as run, the queue and server named in it.
struct SpoolerCommand {
  std::vector<std::string> words;
  std::string queue;   // empty: the spooler's default queue
  std::string server;  // empty: the spooler's own choice
};
// The words of an lp or lpr command; nullopt for anything else (a path).
std::optional<SpoolerCommand> spoolerCommand(const std::string& device);
// The status byte of a queue from what the spooler's status program reports of it
// (its "-p" and "-a" lines in the C locale): ready only when enabled and accepting.
int queueStatusOf(const std::string& queue, const std::string& report);
// Asks the spooler about the queue of the command; a spooler without the
// status program (lpstat) counts as ready, as it cannot be asked.
int spoolerQueueStatus(const SpoolerCommand& command);

// The setting that sends the audit lines to a plain file: "file:" and its name.
inline constexpr std::string_view kAuditFilePrefix = "file:";

// What a printer setting names, as the file system shows it now.
enum class PrinterKind {
  Spooler,    // an lp or lpr command
  Device,     // a character device, named by its own absolute path (not a link)
  AuditFile,  // "file:NAME": a regular file with no other name, or none yet
  Refused,    // anything else: a regular file, a missing path, a link, a folder
};
PrinterKind printerKind(const std::string& setting);

// Null when the printer cannot be opened (or the spooler not started). Only
// what printerKind takes is opened: a device is never created and a link is
// never followed, so no setting can make the printer write into another file.
std::unique_ptr<Printer> openPrinterPort(const std::string& device);

}  // namespace qz
