/*
 * Keeps spots in a hash map keyed by normalised call and band, so a new spot overwrites the older
 * one under its key. Adding stamps the spot with the caller's clock, and reading filters by that
 * stamp, so a stale entry stays out of the result even before it is erased.
 */
#include "spots/spot_store.h"

#include <algorithm>

#include "scoring/dupe_engine.h"
#include "station/rig_replies.h"

namespace qz {

bool SpotStore::add(Spot spot, double now) {
  const int band = BandOfFrequency(spot.hertz).band;
  if (band < 1 || band > 5) return false;
  spot.band = band;
  spot.heardAt = now;
  // One station, as the dupe check knows it: ZZ9ZZ/P is ZZ9ZZ.
  const std::string key = CallNorm(spot.call) + ' ' + std::to_string(band);
  // The key is built first because this move gives the call away.
  spots_[key] = std::move(spot);
  ++generation_;
  if (spots_.size() > kMaxSpots) {
    expire(now);  // the old ones first; only then the oldest of the fresh
    if (spots_.size() > kMaxSpots) dropOldest();
  }
  return true;
}

void SpotStore::expire(double now) {
  const size_t before = spots_.size();
  std::erase_if(spots_, [&](const auto& kv) { return !fresh(kv.second, now); });
  if (spots_.size() != before) ++generation_;
}

// One erase is enough, as the map is at most one over the limit; add has already stepped the
// generation.
void SpotStore::dropOldest() {
  auto oldest = std::min_element(spots_.begin(), spots_.end(), [](const auto& a, const auto& b) {
    return a.second.heardAt < b.second.heardAt;
  });
  if (oldest != spots_.end()) spots_.erase(oldest);
}

std::vector<Spot> SpotStore::onBand(int band, double now) const {
  std::vector<Spot> out;
  for (const auto& [key, s] : spots_)
    if (s.band == band && fresh(s, now)) out.push_back(s);
  // The map has no order of its own; the call breaks ties between equal frequencies.
  std::sort(out.begin(), out.end(), [](const Spot& a, const Spot& b) {
    return a.hertz != b.hertz ? a.hertz < b.hertz : a.call < b.call;
  });
  return out;
}

}  // namespace qz
