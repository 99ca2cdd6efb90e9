#include "spots/spot_store.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

Spot spot(const std::string& call, long hertz, const std::string& island = "") {
  Spot s;
  s.call = call;
  s.hertz = hertz;
  s.island = island;
  return s;
}

std::vector<std::string> calls(const std::vector<Spot>& spots) {
  std::vector<std::string> out;
  for (const Spot& s : spots) out.push_back(s.call);
  return out;
}

TEST(SpotStore, KeepsOneSpotPerStationAndBandTheNewest) {
  SpotStore store;
  EXPECT_TRUE(store.add(spot("ZZ9ZZ", 14025000), 100));
  EXPECT_TRUE(store.add(spot("ZZ1AB", 14010000), 110));
  EXPECT_TRUE(store.add(spot("ZZ9ZZ/P", 14031000, "EU005"), 120));  // the same station, moved
  EXPECT_TRUE(store.add(spot("ZZ9ZZ", 21025000), 130));             // another band: kept apart
  EXPECT_FALSE(store.add(spot("ZZ2CD", 10120000), 130));            // no contest band
  EXPECT_FALSE(store.add(spot("ZZ2CD", 1830000), 130));  // 160 m is no band of this contest

  const std::vector<Spot> twenty = store.onBand(3, 130);
  EXPECT_EQ(calls(twenty), (std::vector<std::string>{"ZZ1AB", "ZZ9ZZ/P"}));  // frequency order
  EXPECT_EQ(twenty[1].hertz, 14031000);
  EXPECT_EQ(twenty[1].island, "EU005");
  EXPECT_EQ(twenty[1].band, 3);
  EXPECT_EQ(calls(store.onBand(2, 130)), (std::vector<std::string>{"ZZ9ZZ"}));
  EXPECT_EQ(store.size(), 3u);
}

TEST(SpotStore, SpotsAgeOutAfterTheAgeKept) {
  SpotStore store(30 * 60);
  store.add(spot("ZZ1AB", 7010000), 1000);
  store.add(spot("ZZ2CD", 7020000), 1000 + 20 * 60);
  EXPECT_EQ(store.onBand(4, 1000 + 30 * 60).size(), 2u);  // exactly 30 minutes is still kept
  EXPECT_EQ(calls(store.onBand(4, 1000 + 30 * 60 + 1)), (std::vector<std::string>{"ZZ2CD"}));
  // A new spot of an old station starts its age again.
  store.add(spot("ZZ2CD", 7021000), 1000 + 45 * 60);
  EXPECT_EQ(store.onBand(4, 1000 + 70 * 60).size(), 1u);

  const auto before = store.generation();
  store.setMaxAge(5 * 60);  // QZ_SPOTAGE 5
  store.expire(1000 + 51 * 60);
  EXPECT_EQ(store.size(), 0u);
  EXPECT_NE(store.generation(), before);
}

TEST(SpotStore, AFloodOfDistinctStationsIsBounded) {
  SpotStore store(1e9);  // none too old: only the bound drops spots here
  for (size_t i = 0; i < SpotStore::kMaxSpots + 10; ++i)
    store.add(spot("ZZ" + std::to_string(i) + "A", 14000000 + static_cast<long>(i) * 10),
              static_cast<double>(i));
  EXPECT_EQ(store.size(), SpotStore::kMaxSpots);
  // The oldest made room.
  EXPECT_EQ(store.onBand(3, 1e4).front().call, "ZZ10A");
}

}  // namespace
}  // namespace qz
