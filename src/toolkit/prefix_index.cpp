#include "toolkit/prefix_index.h"

#include <functional>
#include <limits>

#include "toolkit/callsign.h"

namespace qz {

PrefixIndex::PrefixIndex(const std::vector<std::string>& table) {
  size_t texts = 0;
  for (size_t e = 1; e < table.size(); ++e)
    if (table[e].size() >= 3) texts += table[e].size() - 2;
  size_t size = 16;
  while (size < 2 * table.size()) size *= 2;
  slots_.assign(size, Slot{});
  texts_.reserve(texts);
  for (size_t e = 1; e < table.size(); ++e) {
    const std::string& el = table[e];
    if (el.size() < 3) continue;  // no prefix text: the linear search can never stop on it
    std::string_view text = std::string_view(el).substr(2);
    // A text too long for a slot is never the whole of a call's leading part
    // (calls are far shorter); it is left out rather than cut.
    if (text.size() > std::numeric_limits<std::uint16_t>::max()) continue;
    Slot& slot = slots_[find(text)];
    if (slot.length > 0) continue;  // an earlier element has this text
    slot.offset = static_cast<std::uint32_t>(texts_.size());
    slot.length = static_cast<std::uint16_t>(text.size());
    slot.country = static_cast<std::int16_t>(prefixTableCountry(el));
    texts_ += text;
    ++count_;
    if (text.size() > longest_) longest_ = text.size();
  }
}

size_t PrefixIndex::find(std::string_view text) const {
  const size_t mask = slots_.size() - 1;
  for (size_t i = std::hash<std::string_view>{}(text) & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.length == 0 ||
        std::string_view(texts_).substr(slot.offset, slot.length) == text)
      return i;
  }
}

void PrefixIndex::lookup(std::string_view key, int& country, int& matchFlag) const {
  country = 0;
  if (key.empty()) return;
  bool fullOnly = matchFlag == 9;
  for (size_t n = key.size(); n >= 1; --n) {
    if (n <= longest_ && !slots_.empty()) {
      const Slot& slot = slots_[find(key.substr(0, n))];
      if (slot.length > 0) {
        country = slot.country;
        matchFlag = n == key.size() ? 1 : 0;
        return;
      }
    }
    if (fullOnly) break;
  }
  matchFlag = 0;
}

}  // namespace qz
