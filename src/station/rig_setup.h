#pragma once
// RigSetupDialog: the rig port's open string from the settings and, once per
// run, the radio question that picks the radio file.
#include "core/configuration.h"
#include "platform/host.h"
#include "station/rig.h"
#include "toolkit/field_editor.h"

namespace qz {

// Where and in what colours the question is asked: the start-up question
// window (top row, left column), its normal text and the answer's colour.
struct RigDialogLook {
  int top = 5, left = 18;
  int textFg = 7, valueFg = 14, windowBg = 1;
  int messageFg = 15, messageBg = 0;
};

// Step 1 alone, as each line-settings dialog needs it after a change: the
// rig port, its device (QZ_COM1 ... QZ_COM4) and line from the settings; an
// open port is closed when they changed, so the next poll reopens it.
void RigLineSettings(Rig& rig, const Configuration& config);

// The whole dialog: the line settings, then (the first time in the run,
// with a rig port set) "Radio Name (.QZ file) ?" until a radio file has been
// read, NONE is answered or no radio file exists. config.radio follows the
// answer.
void RigSetupDialog(Host& host, FieldEditorShared& editor, int& insert, Rig& rig,
                    Configuration& config, const RigDialogLook& look);

// The message of a radio file that could not be read, on rows 24 and 25.
void ShowRadioFileCorrupt(Screen& screen, const RadioFileRead& read, int fg, int bg);

}  // namespace qz
