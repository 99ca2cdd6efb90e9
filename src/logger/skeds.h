#pragma once
// Skeds and reminders: the contest's .MMO side file (one line an entry:
// "HH:MM" of the entry, a blank, the sked time HHMM or four blanks, the
// text), the sked list built from it, the entry form and the list window.
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"
#include "scoring/window_colours.h"
#include "toolkit/field_editor.h"

namespace qz {

inline constexpr size_t kSkedsTyped = 100;   // the list while entries are typed
inline constexpr size_t kSkedsLoaded = 200;  // the list as read from the file
inline constexpr size_t kSkedTextWidth = 28;

// Entries "HHMM" followed by the text, in ascending order.
struct SkedBook {
  std::vector<std::string> list;
};

// The skeds of the side file at path (none when it is missing or unreadable):
// every line with a valid sked time, up to kSkedsLoaded, then sorted.
void SkedLoad(SkedBook& book, const std::string& path);

// Adds an entry ("HHMM" + text); a full list loses its hundredth entry.
void AddSked(SkedBook& book, const std::string& entry);

// The typed sked time completed to four digits: h -> 0h00, hh -> hh00,
// hmm -> 0hmm; empty stays empty.
std::string CompleteSkedTime(const std::string& typed);

struct SkedForm {
  Host& host;
  FieldEditorShared& editor;
  int& insert;
  SkedBook& book;
  std::string path{};    // the .MMO file
  std::string preset{};  // the text field's start (the last logged callsign after F7)
  int fieldFg = 11, fieldBg = 1;
  int messageFg = 15, messageBg = 0;
  int screenFg = 7, screenBg = 0;
  bool soundOn = true;
};

// The entry form on the entry line; false when it was cancelled (Minus, or an
// empty text). The line is appended durably to the side file.
bool SkedEntry(SkedForm& form);

// The window " Skeds and Reminders " over the score window: up to seven
// entries from the first not earlier than now (HHMM), wrapping around.
void SkedList(Screen& screen, const SkedBook& book, const std::string& nowHhmm,
              const WindowColours& colours);

// The first sked due at this minute or the next one (the minute before a full
// hour does not match), for the reminder of the clock.
std::optional<std::string> DueSked(const SkedBook& book, int nowHhmm);

}  // namespace qz

namespace qz {

// The side file beside the contest file: NAME.ALL gives NAME.MMO.
std::string SkedFilePath(const std::string& contestFilePath, const std::string& contest);

}  // namespace qz
