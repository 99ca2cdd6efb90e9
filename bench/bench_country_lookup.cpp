// Looking up 10,000 callsigns in the shipped country table with the logging
// screen's two-step lookup, through the hashed index and, for comparison, a
// smaller batch through the linear PrefixLookup of the table itself.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>

#include "bench_support.h"
#include "core/reference_data.h"
#include "toolkit/callsign.h"

namespace {


const qz::ReferenceData& shipped() {
  static const qz::ReferenceData data = [] {
    bench::BenchHost host;
    qz::ReferenceData d;
    if (!qz::LoadDxccCty(host, QZ_SOURCE_DIR "/data/DXCC.CTY", {}, nullptr, d)) std::abort();
    return d;
  }();
  return data;
}

// Calls built from the table's own prefixes and exact calls, with portable
// designators and area digits mixed in, so every step of the lookup is used.
std::vector<std::string> sampleCalls(size_t count) {
  const qz::ReferenceData& data = shipped();
  std::mt19937 random(7);
  std::vector<std::string> calls;
  calls.reserve(count);
  const char* tails[] = {"", "", "", "/P", "/M", "/QRP", "/3"};
  while (calls.size() < count) {
    size_t e = 1 + random() % (data.prefixes.size() - 1);
    std::string call = data.prefixes[e].substr(2);
    if (!data.exactCall[e]) {
      if (call.find_first_of("0123456789") == std::string::npos) call += char('0' + random() % 10);
      for (int k = 1 + static_cast<int>(random() % 3); k > 0; --k)
        call += char('A' + random() % 26);
      call += tails[random() % std::size(tails)];
    }
    calls.push_back(call);
  }
  return calls;
}

void BM_TwoStepLookup(benchmark::State& state) {
  const qz::ReferenceData& data = shipped();
  std::vector<std::string> calls = sampleCalls(10000);
  for (auto _ : state) {
    int found = 0;
    for (const std::string& call : calls) found += data.lookupCall(call).number != 0;
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(calls.size()));
}
BENCHMARK(BM_TwoStepLookup)->Unit(benchmark::kMillisecond);

// The same two steps by the linear search of the table, on 100 calls.
void BM_TwoStepLinear(benchmark::State& state) {
  const qz::ReferenceData& data = shipped();
  std::vector<std::string> calls = sampleCalls(100);
  for (auto _ : state) {
    int found = 0;
    for (const std::string& call : calls) {
      int country = 0, flag = 9;
      qz::PrefixLookup(data.prefixes, call, country, flag);
      if (flag != 1) {
        std::string prefix, normalised = call;
        qz::PrefixOf(call, prefix, normalised);
        flag = 0;
        qz::PrefixLookup(data.prefixes, normalised, country, flag);
      }
      found += country != 0;
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(calls.size()));
}
BENCHMARK(BM_TwoStepLinear)->Unit(benchmark::kMillisecond);

// The logging screen's lookup on the same 100 calls, to set beside the linear search.
void BM_TwoStepLookupSameCalls(benchmark::State& state) {
  const qz::ReferenceData& data = shipped();
  std::vector<std::string> calls = sampleCalls(100);
  for (auto _ : state) {
    int found = 0;
    for (const std::string& call : calls) found += data.lookupCall(call).number != 0;
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(calls.size()));
}
BENCHMARK(BM_TwoStepLookupSameCalls)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  bench::runWithRatios(argc, argv, {{"BM_TwoStepLookupSameCalls", "BM_TwoStepLinear"}});
}
