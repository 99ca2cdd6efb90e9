#pragma once
// The devices a host offers besides screen and keyboard: the tone output,
// serial lines and the printer. Each has a real implementation in this folder
// and a recording one in the tests.
#include <memory>
#include <string>
#include <vector>

namespace qz {

// Ticks of the 18.2-per-second PC system timer, the unit of every duration given to the tone device.
inline constexpr double kTicksPerSecond = 18.2;

class ToneDevice {
 public:
  virtual ~ToneDevice() = default;
  // Queues a tone of frequency hz for the given ticks behind anything already queued.
  virtual void tone(double hz, double ticks) = 0;
  // Queues a silence of the given ticks.
  virtual void silence(double ticks) = 0;
  // A plain short beep.
  virtual void beep() = 0;
  // Drops whatever is still queued (an aborted message).
  virtual void stop() = 0;
  // Seconds of sound still queued.
  virtual double queuedSeconds() const = 0;
};

struct LineSettings {
  int baud = 1200;
  char parity = 'N';  // N, E, O; S (space) and M (mark)
  int dataBits = 8;
  int stopBits = 1;
};

class SerialLine {
 public:
  virtual ~SerialLine() = default;
  // Writes all bytes; false when the line failed.
  virtual bool write(const std::string& bytes) = 0;
  // Number of received bytes waiting.
  virtual int available() = 0;
  // Reads up to max received bytes without waiting.
  virtual std::string read(int max) = 0;
  virtual void setDtr(bool on) = 0;
  virtual void setRts(bool on) = 0;
  // A descriptor the host can wait on for received bytes; -1 when there is none.
  virtual int waitHandle() const { return -1; }
  // False once the other end has gone (a closed network connection).
  virtual bool connected() { return true; }
  // False while a network connection is still being made.
  virtual bool ready() { return connected(); }
  // False for a line without modem-control lines (a pseudo-terminal answers
  // ENOTTY): DTR cannot key a transmitter there.
  virtual bool modemControl() { return true; }
};

enum class OpenFailure { None, NotAvailable, Other };

// What a path given for a serial port is, told without opening it (opening a
// serial line raises DTR, the CW key): a terminal line (a serial port, a USB
// or Bluetooth serial adapter, a pseudo-terminal), nothing yet (an adapter
// not plugged in), or anything else (a disk, /dev/null, a file, the console).
enum class SerialPathKind { TerminalLine, Missing, NotALine };
SerialPathKind serialPathKind(const std::string& path);

class Printer {
 public:
  virtual ~Printer() = default;
  // Writes one line with its line end; false when the printer failed.
  virtual bool writeLine(const std::string& line) = 0;
  // The printer status byte as a parallel port reports it (bit 7 not busy,
  // bit 5 out of paper, bit 4 selected, bit 3 I/O error); 0x90 is ready.
  virtual int status() = 0;
};

}  // namespace qz
