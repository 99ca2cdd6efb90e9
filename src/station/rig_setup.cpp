/*
 * Copies the configuration's port and line settings into the Rig, then asks for the radio's name
 * until an answer settles it. A typed name passes plainName, readFile and ReadRadioParameters in
 * turn before the parameters reach Rig::setRadio. An empty answer lists the radio files, and a
 * name that fails at one of those steps shows a message and brings the question back.
 */
#include "station/rig_setup.h"

#include <fstream>
#include <iterator>

#include "core/data_files.h"
#include "toolkit/window_box.h"

namespace qz {

namespace {

std::string upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// A radio name names a file of the data folders only: letters, digits, - and _.
bool plainName(const std::string& name) {
  // A dot, slash or colon fails the test below, so typed text cannot lead the path built from it
  // into another folder.
  if (name.empty() || name.size() > 8) return false;
  for (char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
          c == '_'))
      return false;
  return true;
}

// The file's bytes; nullopt when it cannot be opened. A radio file is small:
// more than 64 KB is not read.
std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes(64 * 1024, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A file shorter than the buffer ends the read early; gcount still gives the bytes that arrived,
  // so the zero padding is cut off.
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

// The radio files in the " Radio Control Files " window; false when there are none.
bool listRadioFiles(Host& host, const Configuration& config, const RigDialogLook& look) {
  Screen& s = host.screen();
  const std::vector<std::string> names = RadioFileNames();
  if (names.empty()) {
    s.message(25, 2, "No rig control files found ", look.messageFg, look.messageBg);
    host.pause(5);
    return false;
  }
  const int window = config.colours.window;
  XXBOX(s, " Radio Control Files ", 17, 1, 8, 80, 15, window, 7, window, 7);
  int row = 18, col = 5;
  for (const std::string& name : names) {
    std::string cell = name.substr(0, 10);
    cell.resize(10, ' ');
    s.put(row, col, cell, 14, window);
    // Cells are 10 wide but 9 apart, so a following name overwrites the last character. Columns
    // run 5, 14 ... 68, eight names to a row, and rows 18 to 23 hold 48.
    col += 9;
    if (col > 72) {
      col = 5;
      row = std::min(row + 1, 23);  // later names overwrite the last row
    }
  }
  return true;
}

}  // namespace

void RigLineSettings(Rig& rig, const Configuration& config) {
  LineSettings line;
  line.baud = config.bps;
  line.parity = config.parity;
  line.dataBits = config.dataBits;
  line.stopBits = config.stopBits;
  // A port outside 1 to 4 counts as none, which also keeps the index below within the device
  // table: port 3 reads entry 2.
  const int port = config.rigPort >= 1 && config.rigPort <= 4 ? config.rigPort : 0;
  rig.setPort(port, port ? config.devices.com[static_cast<size_t>(port - 1)] : "", line);
  rig.step = config.stepFreq;
}

void ShowRadioFileCorrupt(Screen& screen, const RadioFileRead& read, int fg, int bg) {
  screen.blank(24, 1, 80, fg, bg);
  // The leading blank leaves room for 79 characters of the faulty line; for a missing line the row
  // stays empty.
  screen.put(24, 1, (" " + read.badText).substr(0, 80), fg, bg);
  screen.blank(25, 1, 80, fg, bg);
  screen.put(25, 1,
             " QZ Rig Parameter file corrupt at line " + std::to_string(read.badLine) +
                 " - no rig control link possible ",
             fg, bg);
}

void RigSetupDialog(Host& host, FieldEditorShared& editor, int& insert, Rig& rig,
                    Configuration& config, const RigDialogLook& look) {
  // Must come before the port test, which reads what this call sets.
  RigLineSettings(rig, config);
  if (rig.radioAsked || rig.port() == 0) return;
  // Set only once there is a port, so a call without one leaves the question open for later.
  rig.radioAsked = true;
  Screen& s = host.screen();
  const int row = look.top + 5, col = look.left + 4, field = look.left + 28;
  for (;;) {
    s.blank(row, col, 38, look.textFg, look.windowBg);
    s.blank(row + 1, col, 38, look.textFg, look.windowBg);
    s.put(row, col, "Radio Name (.QZ file) ?", look.textFg, look.windowBg);
    s.put(row + 1, col, "Enter NONE for no Radio", look.textFg, look.windowBg);
    // Read afresh on each pass: after a name not found the field is empty, after a corrupt file it
    // offers the earlier name again.
    std::string name = config.radio.substr(0, 8);
    int curpos = 0, endkey = 0, keycode = 0, alldig = 0;
    XXINPUT(host, editor, name, "N", 0, 8, row, field, curpos, endkey, keycode, alldig, insert, 0,
            look.valueFg, look.windowBg, 1);
    if (endkey == 0) continue;  // an idle pause or a hot key: the question again
    name = upper(name);
    if (name == "NONE") {
      config.radio = name;
      rig.setRadio(std::nullopt);
      return;
    }
    if (name.empty()) {
      if (!listRadioFiles(host, config, look)) {
        rig.setRadio(std::nullopt);
        return;
      }
      continue;
    }
    const std::string file = name + ".QZ";
    std::optional<std::string> bytes =
        plainName(name) ? readFile(dataFilePath(file)) : std::nullopt;
    if (!bytes) {
      s.message(25, 1, file + " not found ", look.messageFg, look.messageBg);
      host.pause(2);
      config.radio.clear();
      continue;
    }
    RadioFileRead read = ReadRadioParameters(*bytes);
    if (!read.parameters) {
      ShowRadioFileCorrupt(s, read, look.messageFg, look.messageBg);
      host.pause(2);
      continue;
    }
    // Stored only after the file parsed; setRadio then closes the port, so the next poll reopens
    // it and sends the new radio's init string.
    config.radio = name;
    rig.setRadio(read.parameters);
    return;
  }
}

}  // namespace qz
