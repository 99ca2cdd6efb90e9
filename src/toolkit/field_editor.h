#pragma once
// XXINPUT: the one-line field editor through which every typed field is read.
#include <string>

#include "platform/host.h"

namespace qz {

// State the editor shares with the logger between calls.
struct FieldEditorShared {
  int HotKey = 0;
  int CapsShown = 0;    // 0 indicator off, 1 Caps Lock was off, 2 it was on
  int KeyCaps = 0;      // F1..F9 as keyer-memory keys
  int StatusBg = 0;     // background of the status rows 23 to 25
  int BrowseState = 0;  // 1 browsing an existing QSO; the editor sets 2 (F1) and 3 (F2)
  int FieldTouched = 0;
  std::string UndoText;
  int UndoLen = 0;
  int UndoPos = 0;
  int UndoHeld = 0;
  std::string LastEntry;
  // A preset that gives way: while the field still holds exactly this text, a
  // letter typed into it replaces it (a whole reference typed over the preset
  // continent). Set by the caller for one field, empty otherwise.
  std::string GivingPreset;
};

void XXINPUT(Host& host, FieldEditorShared& shared, std::string& TEXT, std::string MODE, int MINN,
             int MAXX, int ROW, int COL, int& CURPOS, int& ENDKEY, int& KEYCODE, int& ALLDIG,
             int& INSRT, int QSONUM, int FGCOL, int BGCOL, int BEEPON);

}  // namespace qz
