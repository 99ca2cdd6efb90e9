/*
 * Finds callsigns containing a typed fragment without reading the whole database. The search turns
 * each adjacent character pair into an index entry, compares the block sizes found there, reads
 * the smallest block and tests its calls against the fragment. The file stays open between
 * searches, and its size, taken once when opening, bounds each later read.
 */
#include "scoring/master_database.h"

#include <algorithm>

namespace qz {

namespace {

constexpr size_t kCallWidth = 12;
constexpr size_t kFragmentChars = 6;  // the pairs are taken from the first six characters

std::uint32_t threeBytes(const std::string& entry) {
  return static_cast<unsigned char>(entry[0]) | static_cast<unsigned char>(entry[1]) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(entry[2])) << 16;
}

}  // namespace

int ScpCharValue(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A' + 1;
  if (c >= '0' && c <= '9') return c - '0' + 27;
  if (c == '/') return 37;
  // A question mark gives 63 - 21 = 42, beyond 37, so the search passes over pairs that contain
  // it.
  return c < 'A' ? c - 21 : c - 64;
}

std::vector<std::string> ScpBlockCalls(const std::string& block) {
  std::vector<std::string> calls;
  if (block.size() < 2) return calls;
  size_t end = block.size() - 1;  // one past the piece being collected
  // Runs from the end to the start, so each byte below 10 closes the piece that follows it. For 1
  // A B 2 C D X it collects CD, then AB, and the final reverse restores block order. Bytes ahead
  // of the first such byte are dropped.
  for (size_t i = block.size() - 1; i-- > 0;) {
    if (static_cast<unsigned char>(block[i]) >= 10) continue;
    std::string call = block.substr(i + 1, end - (i + 1));
    end = i;
    if (call.empty()) continue;
    call.resize(kCallWidth, ' ');  // a longer piece of a damaged block is cut
    calls.push_back(std::move(call));
  }
  std::reverse(calls.begin(), calls.end());
  return calls;
}

bool ScpDatabase::open(const std::string& path) {
  close();
  in_.open(path, std::ios::binary);
  if (!in_.is_open()) return false;
  in_.seekg(0, std::ios::end);
  const std::streamoff end = in_.tellg();
  if (!in_ || end < 0) {
    close();
    return false;
  }
  size_ = end;
  return true;
}

void ScpDatabase::close() {
  if (in_.is_open()) in_.close();
  in_.clear();
  size_ = 0;
}

bool ScpDatabase::readAt(std::int64_t offset, size_t length, std::string& out) {
  if (!in_.is_open() || offset < 0 || offset + static_cast<std::int64_t>(length) > size_)
    return false;
  // An earlier read that failed leaves the stream in a failed state, in which the seek would do
  // nothing.
  in_.clear();
  in_.seekg(offset);
  out.assign(length, '\0');
  in_.read(out.data(), static_cast<std::streamsize>(length));
  return static_cast<size_t>(in_.gcount()) == length;
}

bool ScpDatabase::block(int pair, std::int64_t& start, std::int64_t& size) {
  std::string entries;
  // Eight bytes cover this entry and the next, whose start is where this block ends. Only the low
  // three bytes of each entry form the offset.
  if (pair < 0 || pair >= kScpPairs || !readAt(static_cast<std::int64_t>(pair) * 4, 8, entries))
    return false;
  start = threeBytes(entries.substr(0, 3));
  const std::int64_t next = threeBytes(entries.substr(4, 3));
  // A damaged index (a block ending before it starts or beyond the file) has no block.
  if (next < start || next > size_) return false;
  size = next - start;
  return true;
}

ScpDatabase::Search ScpDatabase::search(const std::string& fragment,
                                        std::vector<std::string>& matches, size_t limit) {
  const std::string typed = fragment.substr(0, kFragmentChars);
  int bestPair = -1;
  std::int64_t bestStart = 0, bestSize = 0;
  for (size_t i = 0; i + 1 < typed.size(); ++i) {
    // For K1 the values are 11 and 28, so the pair is 10 * 37 + 27 = 397 and its entry lies at
    // byte 1588.
    const int a = ScpCharValue(static_cast<unsigned char>(typed[i]));
    const int b = ScpCharValue(static_cast<unsigned char>(typed[i + 1]));
    // A character outside the index (a wildcard) has no pair entry: reading
    // there would take callsign bytes for offsets.
    if (a < 1 || a > 37 || b < 1 || b > 37) continue;
    std::int64_t start = 0, size = 0;
    if (!block((a - 1) * 37 + (b - 1), start, size)) return Search::Failed;
    if (bestPair < 0 || size <= bestSize) {  // among equal sizes the later pair wins
      bestPair = (a - 1) * 37 + (b - 1);
      bestStart = start;
      bestSize = size;
    }
  }
  if (bestPair < 0) return Search::NoBlock;
  if (bestSize > kScpBlockLimit) return Search::TooLarge;
  // The last byte of a block is never part of a call, so a block this small cannot hold one.
  if (bestSize <= 1) return Search::Searched;
  std::string bytes;
  if (!readAt(bestStart, static_cast<size_t>(bestSize), bytes)) return Search::Failed;
  for (std::string& call : ScpBlockCalls(bytes)) {
    if (matches.size() >= limit) break;
    // The whole fragment must occur in the call, including characters after the sixth that played
    // no part in choosing the block.
    if (call.find(fragment) != std::string::npos) matches.push_back(std::move(call));
  }
  return Search::Searched;
}

}  // namespace qz
