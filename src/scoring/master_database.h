#pragma once
// MASTER.DTA, the callsign database of the super check partial: a pair index
// of 37 x 37 four-byte entries at the start of the file, then one block of
// callsigns per pair of adjacent characters. A fragment is looked up in the
// block of its rarest pair; only that block is read.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace qz {

inline constexpr int kScpPairs = 37 * 37;
// The largest block the search reads. Every block of the shipped database is
// well below it (the largest holds about 17,000 bytes); a block beyond it is
// not searched, and the check shows the log matches only.
inline constexpr std::int64_t kScpBlockLimit = 65536;

// The value of a character in the pair index: A-Z 1 to 26, 0-9 27 to 36,
// "/" 37; other characters below "A" their code minus 21, from "A" on their
// code minus 64. Only 1 to 37 have an index entry.
int ScpCharValue(unsigned char c);

// Splits a block into its callsigns, blank-padded to 12, in block order:
// every byte below 10 ends the callsign after it; the last byte never belongs
// to a callsign.
std::vector<std::string> ScpBlockCalls(const std::string& block);

class ScpDatabase {
 public:
  enum class Search {
    Searched,  // the block was read; the matches are appended
    TooLarge,  // the rarest pair's block is beyond kScpBlockLimit: not searched
    NoBlock,   // no pair of the fragment has a block: nothing found
    Failed,    // the file could not be read as a database: nothing found
  };

  // Opens the file for reading and keeps it open; false when it cannot be.
  bool open(const std::string& path);
  void close();
  bool isOpen() const { return in_.is_open(); }

  // The callsigns (blank-padded to 12) of the database holding fragment (its
  // first six characters choose the block), appended to matches until it
  // holds limit entries.
  Search search(const std::string& fragment, std::vector<std::string>& matches, size_t limit);

  // The start and size of the block of pair entry number pair (0 to 1368);
  // false when the index entry is out of the file.
  bool block(int pair, std::int64_t& start, std::int64_t& size);

 private:
  bool readAt(std::int64_t offset, size_t length, std::string& out);

  std::ifstream in_;
  std::int64_t size_ = 0;
};

}  // namespace qz
