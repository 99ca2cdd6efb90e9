#pragma once
// The in-memory log: the QSO store, the callsign bucket chains, the worked
// tables and multiplier lists, the partial-call lists and the totals. All of it
// is rebuilt from the contest file at start-up and kept current on every commit.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/qso_record.h"

namespace qz {

inline constexpr int kBuckets = 678;  // XHASH gives 1 to 678
inline constexpr int kIslandsPerContinent = 999;
inline constexpr int kContinents = 7;                                // AF AN AS EU NA OC SA
inline constexpr int kIslands = kIslandsPerContinent * kContinents;  // island index 1 to 6993
inline constexpr int kBandSlots = 6;             // bands 1 to 5 and a sixth never filled
inline constexpr int kPairCodes = 36 * 36 + 36;  // pair codes run 37 to 1332

// An ascending list of QSO numbers packed as 2-byte little-endian integers.
class PackedQsoList {
 public:
  void append(int qso);
  // Before the first entry not smaller than qso, or at the end.
  void insertSorted(int qso);
  // Removes every entry equal to qso.
  void remove(int qso);
  int size() const { return static_cast<int>(bytes_.size() / 2); }
  bool empty() const { return bytes_.empty(); }
  // Entry i counted from 0.
  int at(int i) const;
  // The first entry (the multiplier holder of an island list), 0 when empty.
  int first() const { return empty() ? 0 : at(0); }
  std::vector<int> numbers() const;
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

struct BandTotals {
  int qsos = 0;  // dupes included
  int mults = 0;
  int dupes = 0;
  std::int32_t points = 0;  // dupes excluded
};

struct ScoreTotals {
  int qsos = 0;
  int mults = 0;
  int dupes = 0;
  std::int32_t points = 0;
  std::array<BandTotals, kBandSlots + 1> band{};  // 1 to 6; 0 unused
};

struct ContestLog {
  ContestLog();

  // QSO n is element n, exactly as on disk; element 0 is unused.
  std::vector<std::string> qsos{std::string()};
  int count() const { return static_cast<int>(qsos.size()) - 1; }
  const std::string& record(int n) const { return qsos.at(static_cast<size_t>(n)); }

  // Callsign chains in ascending QSO order; 0 ends a chain or marks an empty bucket.
  std::array<int, kBuckets + 3> BucketHead{};  // 1 to 680 as dimensioned
  std::array<int, kBuckets + 3> BucketTail{};
  std::vector<int> ChainNext{0};  // per QSO number, grown with the store
  std::vector<int> ChainPrev{0};
  // XHASH files a few forms of a call (a national prefix after it, designators
  // in an unusual order) under another bucket than its station's (XHASH of the
  // normalised call). Such a bucket is noted here under the station's bucket,
  // so the dupe check walks every chain that can hold a QSO of the station.
  std::vector<std::vector<int>> OtherBuckets = std::vector<std::vector<int>>(kBuckets + 3);

  // Per island index 1 to 6993: twelve "0"/"1" flags, character (mode-1)*6+band.
  std::vector<std::string> IotaWorked;
  // Every QSO with island i on a band and mode, dupes included.
  PackedQsoList& IotaQsos(int island, int band, int mode);
  const PackedQsoList& IotaQsos(int island, int band, int mode) const;
  // Multipliers held per continent 1 to 7, band 1 to 6, mode 1 to 2.
  int& ContMults(int continent, int band, int mode);
  int ContMults(int continent, int band, int mode) const;

  ScoreTotals totals;

  // Partial-call lists by LeadPairCode and TailPairCode of the callsign.
  std::vector<PackedQsoList> PfxQsos;
  std::vector<PackedQsoList> SfxQsos;

  int nextQso = 1;       // also the serial number sent
  std::string lastIota;  // the last IOTA reference worked, offered as the default

 private:
  static size_t iotaSlot(int island, int band, int mode);
  // Only the island, band and mode slots that hold a QSO: a full table of
  // every slot is 2.7 MB of empty lists.
  std::unordered_map<size_t, PackedQsoList> iotaQsos_;
  std::array<int, (kContinents + 1) * (kBandSlots + 1) * 3> contMults_{};
};

// The worked-flag character of a band and mode (1 CW, 2 SSB), from 1.
inline int workedPosition(int band, int mode) { return (mode - 1) * 6 + band; }

// The bucket of a call's station: XHASH of its normalised form.
int StationBucket(const std::string& call);
// Notes the call's bucket under its station's bucket when the two differ. Done
// by StoreQso; code that links a QSO into a chain itself (after an edit of its
// callsign) calls it as well.
void NoteStationBucket(ContestLog& log, const std::string& call);

// Stores a record as the next QSO, links it at the tail of its bucket chain and
// appends its number to its two partial-call lists. Returns its QSO number.
int StoreQso(ContestLog& log, std::string_view record);

}  // namespace qz
