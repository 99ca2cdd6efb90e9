/*
 * Keeps the indexes over the stored records: hash chains for finding a callsign, packed lists of
 * QSO numbers, and the island and multiplier tables. StoreQso ties the first two together: it
 * appends the record, takes the new count as its number, links that number into a chain and adds
 * it to the partial-call lists. It leaves island lists, worked flags, multipliers and totals
 * alone, so those have to be updated separately.
 */
#include "scoring/log_store.h"

#include <algorithm>
#include <stdexcept>

#include "scoring/dupe_engine.h"
#include "toolkit/callsign.h"

namespace qz {

void PackedQsoList::append(int qso) {
  // Two bytes hold 0 to 65535 and higher bits are dropped; 300 is stored as 44 then 1 and read
  // back as 44 + 256.
  auto u = static_cast<unsigned>(qso) & 0xFFFF;
  const char two[2] = {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
  bytes_.append(two, 2);
}

int PackedQsoList::at(int i) const {
  auto lo = static_cast<unsigned char>(bytes_.at(static_cast<size_t>(2 * i)));
  auto hi = static_cast<unsigned char>(bytes_.at(static_cast<size_t>(2 * i + 1)));
  return lo | (hi << 8);
}

void PackedQsoList::insertSorted(int qso) {
  int i = 0;
  while (i < size() && at(i) < qso) ++i;
  PackedQsoList one;
  one.append(qso);
  bytes_.insert(static_cast<size_t>(2 * i), one.bytes_);
}

void PackedQsoList::remove(int qso) {
  // Walking backwards means an erase shifts only entries already tested, so neighbouring
  // duplicates are both removed.
  for (int i = size() - 1; i >= 0; --i)
    if (at(i) == qso) bytes_.erase(static_cast<size_t>(2 * i), 2);
}

std::vector<int> PackedQsoList::numbers() const {
  std::vector<int> out;
  out.reserve(static_cast<size_t>(size()));
  for (int i = 0; i < size(); ++i) out.push_back(at(i));
  return out;
}

ContestLog::ContestLog()
    : IotaWorked(kIslands + 1, std::string(12, '0')),
      PfxQsos(kPairCodes + 1),
      SfxQsos(kPairCodes + 1) {}

size_t ContestLog::iotaSlot(int island, int band, int mode) {
  if (island < 1 || island > kIslands || band < 1 || band > kBandSlots || mode < 1 || mode > 2)
    throw std::out_of_range("IotaQsos index");
  // Each valid triple gets its own key: island 1, band 1 gives 12 for mode 1 and 13 for mode 2,
  // and island 2 starts at 24.
  return (static_cast<size_t>(island) * kBandSlots + static_cast<size_t>(band - 1)) * 2 +
         static_cast<size_t>(mode - 1);
}

PackedQsoList& ContestLog::IotaQsos(int island, int band, int mode) {
  return iotaQsos_[iotaSlot(island, band, mode)];
}

const PackedQsoList& ContestLog::IotaQsos(int island, int band, int mode) const {
  // A lookup in a const log must not create a slot, so absent slots share this one empty list.
  static const PackedQsoList kNone;
  auto found = iotaQsos_.find(iotaSlot(island, band, mode));
  return found == iotaQsos_.end() ? kNone : found->second;
}

int& ContestLog::ContMults(int continent, int band, int mode) {
  if (continent < 1 || continent > kContinents || band < 1 || band > kBandSlots || mode < 1 ||
      mode > 2)
    throw std::out_of_range("ContMults index");
  // The largest index, for 7, 6 and 2, is (7 * 7 + 6) * 3 + 2 = 167, the last of the 168 elements.
  return contMults_[(static_cast<size_t>(continent) * (kBandSlots + 1) +
                     static_cast<size_t>(band)) *
                        3 +
                    static_cast<size_t>(mode)];
}

int ContestLog::ContMults(int continent, int band, int mode) const {
  return const_cast<ContestLog*>(this)->ContMults(continent, band, mode);
}

namespace {

std::string callOf(std::string_view record) {
  std::string call(fieldOf(record, rec::Call));
  while (!call.empty() && call.back() == ' ') call.pop_back();
  return call;
}

int bucketOf(const std::string& call) {
  int b = 0;
  XHASH(call, b);
  return b >= 1 && b <= kBuckets ? b : kBuckets;
}

}  // namespace

int StationBucket(const std::string& call) { return bucketOf(CallNorm(call)); }

void NoteStationBucket(ContestLog& log, const std::string& call) {
  std::string c = call;
  while (!c.empty() && c.back() == ' ') c.pop_back();
  int own = bucketOf(c);
  int station = StationBucket(c);
  if (own == station) return;
  auto& other = log.OtherBuckets[static_cast<size_t>(station)];
  // A bucket is noted once however many QSOs share it, so a walk over the list does not repeat a
  // chain.
  if (std::find(other.begin(), other.end(), own) == other.end()) other.push_back(own);
}

int StoreQso(ContestLog& log, std::string_view record) {
  log.qsos.emplace_back(record);
  int q = log.count();
  log.ChainNext.push_back(0);
  log.ChainPrev.push_back(0);

  std::string call = callOf(record);
  int b = 0;
  XHASH(call, b);
  // The old tail has to be read before it is overwritten: it becomes the new QSO's predecessor,
  // and 0 means the bucket was empty.
  int t = log.BucketTail[static_cast<size_t>(b)];
  log.BucketTail[static_cast<size_t>(b)] = q;
  log.ChainNext[static_cast<size_t>(q)] = 0;
  if (t == 0) {
    log.BucketHead[static_cast<size_t>(b)] = q;
    log.ChainPrev[static_cast<size_t>(q)] = 0;
  } else {
    log.ChainNext[static_cast<size_t>(t)] = q;
    log.ChainPrev[static_cast<size_t>(q)] = t;
  }
  // A call without '/' is its own station: its bucket is the station's.
  if (call.find('/') != std::string::npos) NoteStationBucket(log, call);

  // A call of one character has no pair code; it is then in no partial-call list.
  int lead = 0, tail = 0;
  LeadPairCode(call, lead);
  std::string stripped = call;
  TailPairCode(stripped, tail);
  if (lead > 0 && lead <= kPairCodes) log.PfxQsos[static_cast<size_t>(lead)].append(q);
  if (tail > 0 && tail <= kPairCodes) log.SfxQsos[static_cast<size_t>(tail)].append(q);
  return q;
}

}  // namespace qz
