#pragma once
// The second callsign file: a list of callsigns with a short text each
// (usually the operator's name), read from a .LST file into memory or into
// the scratch file QZLOAD.TMP, grouped by the callsign's XHASH bucket, so the
// keyer's #N and the logging screen can name the station being worked.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace qz {

inline constexpr const char* kSecondFileScratch = "QZLOAD.TMP";
inline constexpr int kNameEntryLength = 32;  // callsign 12, information 20
inline constexpr int kScratchSlots = 15;
inline constexpr int kScratchRecords = 680;
inline constexpr int kScratchRecordBytes = kScratchSlots * kNameEntryLength + 2;  // 482 with CR LF

// One entry: the callsign upper-cased and padded to 12, the information padded or cut to 20.
struct NameEntry {
  std::string call;  // 12 characters
  std::string info;  // 20 characters
  std::string text() const { return call + info; }
};

// A line of a .LST file: the callsign (3 to 12 characters) before the first
// blank, the information after it; nullopt for a line to skip.
std::optional<NameEntry> ParseListLine(std::string_view line);

// The home form a callsign is compared in: upper case, portable designators removed.
std::string HomeCall(const std::string& call);

class SecondFile {
 public:
  enum class Place { None, Memory, Disk };

  Place place() const { return place_; }
  bool loaded() const { return loaded_; }
  void setLoaded(bool loaded) { loaded_ = loaded; }

  // Entries go to memory (kept across loads into memory).
  void useMemory() { place_ = Place::Memory; }
  // Entries go to a fresh scratch file at path: 680 records of empty slots,
  // progress(n) after record n. False with the reason when it cannot be made.
  bool useDisk(const std::string& path, const std::function<void(int)>& progress,
               std::string& error);

  // Files one entry under its bucket; false when it was dropped (a full
  // bucket on disk, or the scratch file failing).
  bool add(const NameEntry& entry);
  // Keeps the scratch file open while a load adds many entries.
  void beginLoad();
  void endLoad();

  // The entries of bucket 1 to 678 as stored (on disk up to the first free slot).
  std::vector<std::string> entries(int bucket) const;

  // LookupName: the name of the station as the keyer's #N sends it (a blank
  // and the information's first word, a final comma removed; empty when no
  // entry matches). With no file loaded nothing changes and the previous
  // result stays.
  std::string LookupName(const std::string& call);
  // What the last lookup found: the name, and the 20-character information
  // (empty when the last lookup found nothing).
  const std::string& name() const { return name_; }
  const std::string& info() const { return info_; }
  bool found() const { return !info_.empty(); }
  // The audit of an edit uses up the information.
  void clearInfo() { info_.clear(); }

 private:
  std::string readRecord(int bucket) const;

  Place place_ = Place::None;
  bool loaded_ = false;
  std::vector<std::string> memory_ = std::vector<std::string>(kScratchRecords + 1);
  std::string scratch_;  // the scratch file's path
  int loadFd_ = -1;
  std::string name_, info_;
};

struct SecondFileColours {
  int fg = 15, bg = 0;  // the message line
};

// LOAD: asks where to load (unless memory was chosen before), asks for the
// .LST file and loads it, with the counts and messages on row 25.
void LoadSecondFile(Host& host, SecondFile& file, const SecondFileColours& colours, bool soundOn,
                    const std::string& scratchPath = kSecondFileScratch);

}  // namespace qz
