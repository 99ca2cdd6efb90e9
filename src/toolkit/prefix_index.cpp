#include "toolkit/prefix_index.h"

#include "toolkit/callsign.h"

namespace qz {

PrefixIndex::PrefixIndex(const std::vector<std::string>& table) {
  first_.reserve(table.size());
  for (size_t e = 1; e < table.size(); ++e) {
    const std::string& el = table[e];
    if (el.size() < 3) continue;  // no prefix text: the linear search can never stop on it
    auto [it, added] = first_.try_emplace(el.substr(2), prefixTableCountry(el));
    if (added && el.size() - 2 > longest_) longest_ = el.size() - 2;
  }
}

void PrefixIndex::lookup(std::string_view key, int& country, int& matchFlag) const {
  country = 0;
  if (key.empty()) return;
  bool fullOnly = matchFlag == 9;
  for (size_t n = key.size(); n >= 1; --n) {
    if (n <= longest_) {
      if (auto it = first_.find(key.substr(0, n)); it != first_.end()) {
        country = it->second;
        matchFlag = n == key.size() ? 1 : 0;
        return;
      }
    }
    if (fullOnly) break;
  }
  matchFlag = 0;
}

}  // namespace qz
