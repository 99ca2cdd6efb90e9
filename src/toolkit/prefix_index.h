#pragma once
// A hashed index over the country prefix table that answers exactly as
// PrefixLookup's linear search does, for tables of tens of thousands of
// prefixes and exact calls. It is held flat (the prefix texts in one string,
// an open-addressed table of small entries), since it lives for the whole run
// beside the log: a node per prefix would cost several times the texts.
#include <cstdint>
#include <string>
#include <string_view>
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
  size_t size() const { return count_; }

 private:
  struct Slot {
    std::uint32_t offset = 0;  // of the prefix text in texts_
    std::uint16_t length = 0;  // 0: an empty slot (every prefix text has one character or more)
    std::int16_t country = 0;  // the country code of its first element in table order
  };
  // The slot holding text, or the empty slot where it would go.
  size_t find(std::string_view text) const;

  std::string texts_;
  std::vector<Slot> slots_;  // a power of two in size, at most half full
  size_t count_ = 0;
  size_t longest_ = 0;
};

}  // namespace qz
