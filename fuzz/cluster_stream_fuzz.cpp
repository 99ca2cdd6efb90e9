// A DX cluster node's byte stream through the connection: telnet commands,
// the login question, spot lines and anything else, cut into reads at
// 0xFF 0xFE 0xFD (a sequence no telnet command makes); the spots go through
// the island reader into the store and out as the band map's lines.
#include "fuzz_support.h"
#include "logger/band_map.h"
#include "spots/cluster.h"
#include "spots/island_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes = qz::fuzz::bytesOf(data, size);
  std::vector<std::string> reads;
  for (size_t at = 0; at <= bytes.size();) {
    size_t end = bytes.find("\xff\xfe\xfd", at);
    if (end == std::string_view::npos) end = bytes.size();
    reads.emplace_back(bytes.substr(at, end - at));
    at = end + 3;
  }
  qz::fuzz::PromptHost host("");
  qz::test::FakeSerial* line = nullptr;
  host.onSerialOpen = [&](qz::test::FakeSerial& l) { line = &l; };
  qz::Cluster cluster({"192.0.2.1", 7300, "ZZ9ZZ"});
  qz::SpotStore store;
  qz::ContestLog log;
  for (const std::string& r : reads) {
    cluster.service(host);
    if (line) line->incoming += r;
    cluster.service(host);
    for (qz::SpotLine& s : cluster.takeSpots()) {
      qz::Spot spot;
      spot.call = s.call;
      spot.hertz = s.hertz;
      spot.island = qz::IslandInComment(s.comment, nullptr);
      store.add(spot, host.monotonicSeconds());
    }
    cluster.takeStatus();
    host.advance(1);
  }
  for (int band = 1; band <= 5; ++band)
    qz::BandMapLines(log, store, band, 1, true, host.monotonicSeconds());
  return 0;
}
