/*
 * Keeps a newest-first list of text entries with a fixed layout and lets the operator pick one
 * from a paged window. Storing pushes an entry in at index 0; retrieving takes one out and leaves
 * it in pending_, whose mode, VFO and frequency the next stored callsign inherits. Filled entries
 * stay together from index 0, since counting, drawing and key handling take the first empty string
 * as the end. The window changes the list only on Enter.
 */
#include "services/quick_memory.h"

#include "toolkit/window_box.h"

namespace qz {

namespace {

constexpr int kPerPage = 8;

std::string rightTrimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string rightAligned(const std::string& text, size_t width) {
  // Longer text loses its right end. The exact width matters: 2 + 11 characters put the callsign
  // at index 13.
  if (text.size() >= width) return text.substr(0, width);
  return std::string(width - text.size(), ' ') + text;
}

}  // namespace

std::string QuickMemoryFrequency(const std::string& entry) {
  // The size test keeps substr from throwing on an empty entry.
  return entry.size() > 2 ? entry.substr(2, 11) : std::string();
}

std::string QuickMemoryCall(const std::string& entry) {
  return entry.size() > 13 ? entry.substr(13) : std::string();
}

bool QuickMemory::store(const std::string& callText, const RigReading& rig, bool dupe) {
  const std::string call = rightTrimmed(callText);
  if (call.empty()) return false;
  const bool qsy = call == "QSY";
  // "QSY" skips both this test and the repeat test, so it can be stored many times in a row.
  if (!qsy && dupe) return false;
  // Only the newest entry is compared; the same call further down does not prevent storing.
  if (!qsy && QuickMemoryCall(entries_[0]) == call) return false;  // stored last already
  // Runs from the end so that no entry is overwritten before it has moved; with 40 stored, the
  // oldest drops out.
  for (size_t i = entries_.size() - 1; i > 0; --i) entries_[i] = std::move(entries_[i - 1]);
  if (!pending_.empty() && !qsy) {
    // A station found on a retrieved frequency keeps that frequency.
    entries_[0] = pending_.substr(0, 13) + call;
    pending_.clear();
  } else {
    // A "QSY" comes here even with an entry pending, and leaves it pending for the next callsign.
    entries_[0] = std::string(1, rig.modeCode) + rig.vfo + rightAligned(rig.frequency, 11) + call;
  }
  return true;
}

const std::string& QuickMemory::entry(int i) const {
  static const std::string none;
  // The static empty string gives an index out of range a valid reference to return.
  return i >= 1 && i <= kQuickMemorySize ? entries_[static_cast<size_t>(i - 1)] : none;
}

int QuickMemory::count() const {
  int n = 0;
  while (n < kQuickMemorySize && !entries_[static_cast<size_t>(n)].empty()) ++n;
  return n;
}

std::string QuickMemory::retrieve(int i) {
  // Testing against count, not the array size, also refuses the empty slots.
  if (i < 1 || i > count()) return {};
  pending_ = entries_[static_cast<size_t>(i - 1)];
  for (size_t k = static_cast<size_t>(i - 1); k + 1 < entries_.size(); ++k)
    entries_[k] = std::move(entries_[k + 1]);
  // The last slot may have been moved from, which leaves its value unspecified, so it is cleared
  // explicitly.
  entries_.back().clear();
  return pending_;
}

QuickMemoryChoice ShowQuickMemory(Host& host, QuickMemory& memory,
                                  const QuickMemoryColours& colours) {
  if (memory.entry(1).empty()) return {};
  Screen& s = host.screen();
  TickHold tickHeld(host);

  const int bg = colours.window;
  XXBOX(s, " Quick Memory ", 1, 1, 10, 44, colours.titleFg, colours.titleBg, colours.bright, bg,
        colours.text);
  s.put(2, 35, "Up/Down", colours.bright, bg);
  s.put(3, 36, "Arrow", colours.bright, bg);
  s.put(5, 35, "Enter to", colours.bright, bg);
  s.put(6, 35, "Retrieve", colours.bright, bg);
  s.put(8, 35, "Esc to", colours.bright, bg);
  s.put(9, 36, "Quit", colours.bright, bg);

  auto line = [&](int i) {
    const std::string& e = memory.entry(i);
    return QuickMemoryFrequency(e) + "   " + QuickMemoryCall(e);
  };
  // Entry 1 is on row 9, entry 8 on row 2, and entry 9 on row 9 of the next page.
  auto rowOf = [](int i) { return 10 - ((i - 1) % kPerPage + 1); };
  auto drawPage = [&](int page) {
    for (int l = 1; l <= kPerPage; ++l) {
      const int i = (page - 1) * kPerPage + l;
      // Blanked even without an entry, so a short page shows nothing of the one before.
      s.blank(10 - l, 3, 31, colours.text, bg);
      if (!memory.entry(i).empty()) s.put(10 - l, 3, line(i), colours.text, bg);
    }
  };
  int selected = 1, page = 1;
  drawPage(page);
  for (;;) {
    const std::string text = line(selected);
    s.put(rowOf(selected), 3, text, colours.bright, bg);
    s.locate(rowOf(selected), 3 + static_cast<int>(text.size()));
    Key k = host.readKey();
    int next = selected;
    if (k.isExtended() && k.scan == scan::Up) {
      // Up leads to older entries and stops at the last one stored.
      if (selected < kQuickMemorySize && !memory.entry(selected + 1).empty()) next = selected + 1;
    } else if (k.isExtended() && k.scan == scan::Down) {
      if (selected > 1) next = selected - 1;
    } else if (!k.isExtended() && k.ch == chr::Enter) {
      return {QuickMemoryChoice::Retrieved, memory.retrieve(selected)};
    } else if (!k.isExtended() && ((k.ch >= '0' && k.ch <= '9') || (k.ch >= 'A' && k.ch <= 'Z') ||
                                   (k.ch >= 'a' && k.ch <= 'z'))) {
      return {QuickMemoryChoice::ClearField, ""};
    } else {
      return {QuickMemoryChoice::Closed, ""};
    }
    if (next == selected) continue;
    s.put(rowOf(selected), 3, line(selected), colours.text, bg);
    selected = next;
    // Going from entry 8 to 9 changes the page from 1 to 2, and the whole list is redrawn.
    const int nextPage = (selected - 1) / kPerPage + 1;
    if (nextPage != page) {
      page = nextPage;
      drawPage(page);
    }
  }
}

}  // namespace qz
