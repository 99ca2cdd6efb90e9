#pragma once
// A hashed index over the country prefix table that answers exactly as
// PrefixLookup's linear search does, for tables of tens of thousands of
// prefixes and exact calls.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qz {

class PrefixIndex {
 public:
  PrefixIndex() = default;
  // The table as PrefixLookup takes it: element 0 unused, each element the
  // 2-byte country code followed by the prefix text.
  explicit PrefixIndex(const std::vector<std::string>& table);

  // Same outputs as PrefixLookup(table, key, country, matchFlag): the longest
  // leading part of the key that is some element's whole prefix text wins, the
  // earliest such element in table order; flag 9 on entry asks for the full key only.
  void lookup(std::string_view key, int& country, int& matchFlag) const;
  size_t size() const { return first_.size(); }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // Prefix text -> country code of its first element in table order.
  std::unordered_map<std::string, int, Hash, std::equal_to<>> first_;
  size_t longest_ = 0;
};

}  // namespace qz
