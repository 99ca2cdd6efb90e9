#pragma once
// The spots of the last minutes (QZ_SPOTAGE), one per station and band: a
// newer spot of the station on the band takes the place of the older one.
// The clock is handed in (seconds on any steady scale), so ageing is tested
// without waiting.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace qz {

struct Spot {
  std::string call;  // as spotted, upper case
  long hertz = 0;
  int band = 0;        // 1 = 10 m ... 5 = 80 m
  std::string island;  // taken from the comment ("EU005"), empty when none
  std::string spotter, comment;
  std::string time;    // HHMM of the node, empty when it gave none
  double heardAt = 0;  // when it arrived, on the store's clock
};

inline constexpr double kDefaultSpotAge = 30 * 60;

class SpotStore {
 public:
  explicit SpotStore(double maxAgeSeconds = kDefaultSpotAge) : maxAge_(maxAgeSeconds) {}
  void setMaxAge(double seconds) { maxAge_ = seconds; }
  double maxAge() const { return maxAge_; }

  // Keeps the spot (heard now) in place of an older one of the same station
  // on its band; false for a frequency outside the contest bands.
  bool add(Spot spot, double now);
  // Drops the spots older than the age kept (the clock tick does, once a
  // second; onBand never hands them out meanwhile).
  void expire(double now);
  // The spots of a band not yet too old, in frequency order.
  std::vector<Spot> onBand(int band, double now) const;
  size_t size() const { return spots_.size(); }
  // Changes whenever a spot comes or goes: a window shown redraws then.
  std::uint64_t generation() const { return generation_; }

  // A flood of spots of distinct stations never takes all the memory: beyond
  // this many, the oldest make room.
  static constexpr size_t kMaxSpots = 5000;

 private:
  void dropOldest();
  bool fresh(const Spot& s, double now) const { return now - s.heardAt <= maxAge_; }

  double maxAge_;
  std::unordered_map<std::string, Spot> spots_;  // by station identity and band
  std::uint64_t generation_ = 0;
};

}  // namespace qz
