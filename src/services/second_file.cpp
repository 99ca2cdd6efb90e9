/*
 * Loads a .LST list of callsigns into hash buckets, held in memory or in a scratch file of
 * fixed-size records, and looks stations up in them. LoadSecondFile drives a load: it settles the
 * place, opens the list, and passes each line through ParseListLine to add, which files the entry
 * under its bucket. LookupName later reads a single bucket through entries and compares home forms
 * of the callsigns. Both places hold the same 32-character entries, so lookups need not know which
 * is in use. The loaded flag gates lookups and is set at the end of a load.
 */
#include "services/second_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

#include "core/durable_file.h"
#include "toolkit/callsign.h"
#include "toolkit/error_beep.h"
#include "toolkit/number_format.h"

namespace qz {

namespace {

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string_view trimmed(std::string_view s) {
  size_t start = s.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  size_t end = s.find_last_not_of(' ');
  return s.substr(start, end - start + 1);
}

std::string rightTrimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Cuts as well as pads: the exact width is what lets entries be found by multiplying a slot number
// by 32.
std::string padded(std::string_view s, size_t width) {
  std::string out(s.substr(0, width));
  out.resize(width, ' ');
  return out;
}

int bucketOf(const std::string& call) {
  int bucket = 1;
  XHASH(call, bucket);
  return bucket;
}

// Buckets count from 1, so bucket 1 starts at byte 0 and bucket 3 at 2 x 482 = 964.
off_t recordOffset(int bucket) { return static_cast<off_t>(bucket - 1) * kScratchRecordBytes; }

const std::string& emptyRecord() {
  static const std::string record = std::string(kScratchSlots * kNameEntryLength, ' ') + "\r\n";
  return record;
}

// Reads one line of at most a few kilobytes; the rest of a longer line is passed over.
class LineReader {
 public:
  explicit LineReader(int fd) : fd_(fd) {}
  // False means that no character was left. A last line without a newline still counts: "AB\nC"
  // gives "AB", then "C", then false. A read error ends the input just as the end of the file
  // does.
  bool next(std::string& line) {
    line.clear();
    bool any = false;
    for (;;) {
      if (at_ == size_) {
        ssize_t n = ::read(fd_, buffer_, sizeof buffer_);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return any;
        at_ = 0;
        size_ = static_cast<size_t>(n);
      }
      any = true;
      char c = buffer_[at_++];
      if (c == '\n') break;
      // Characters past the limit are dropped but still consumed, so the next call starts at a
      // true line start.
      if (line.size() < kMaxLine) line += c;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  }

 private:
  static constexpr size_t kMaxLine = 4096;
  int fd_;
  char buffer_[65536];
  size_t at_ = 0, size_ = 0;
};

}  // namespace

// "k1abc  Bob, Ohio" has its first blank at index 5, giving the call "K1ABC" padded to 12 and the
// information "Bob, Ohio" padded to 20. The call is upper-cased, the information keeps its case. A
// callsign with nothing after it is skipped.
std::optional<NameEntry> ParseListLine(std::string_view line) {
  line = trimmed(line);
  size_t blank = line.find(' ');
  // The callsign is 3 to 12 characters: the blank at position 4 to 13, counted from 1.
  if (blank == std::string_view::npos || blank < 3 || blank > 12) return std::nullopt;
  std::string_view info = trimmed(line.substr(blank));
  if (info.empty()) return std::nullopt;
  return NameEntry{padded(upper(std::string(line.substr(0, blank))), 12), padded(info, 20)};
}

// Trailing blanks go first, so a stored call padded to 12 and a typed one reach the same form.
std::string HomeCall(const std::string& call) {
  std::string home = upper(rightTrimmed(call));
  int code = 0;
  TailPairCode(home, code);  // strips the portable designators, as the suffix lists do
  return home;
}

bool SecondFile::useDisk(const std::string& path, const std::function<void(int)>& progress,
                         std::string& error) {
  ignoreFileSizeSignal();
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  bool ok = true;
  // Writing all 680 records in advance gives every bucket its fixed place, so add can later
  // overwrite one record without moving others.
  for (int n = 1; n <= kScratchRecords && ok; ++n) {
    ok = writeAll(fd, emptyRecord(), -1, error);
    if (progress) progress(n);
  }
  if (::close(fd) != 0 && ok) {
    error = std::strerror(errno);
    ok = false;
  }
  if (!ok) return false;
  // The path and place change only once the file is complete; after a failure the object still
  // uses its earlier place.
  scratch_ = path;
  place_ = Place::Disk;
  return true;
}

// Closes a descriptor left from an earlier load before taking a new one. If the open fails,
// loadFd_ stays -1 and readRecord and add open the file for themselves.
void SecondFile::beginLoad() {
  endLoad();
  if (place_ == Place::Disk) loadFd_ = ::open(scratch_.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
}

void SecondFile::endLoad() {
  if (loadFd_ >= 0) ::close(loadFd_);
  loadFd_ = -1;
}

// Returns 480 characters, without the CR LF, whatever happens: a file that cannot be opened reads
// as all blanks.
std::string SecondFile::readRecord(int bucket) const {
  int fd = loadFd_ >= 0 ? loadFd_ : ::open(scratch_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  std::string record(kScratchSlots * kNameEntryLength, ' ');
  if (fd < 0) return record;
  ssize_t n = ::pread(fd, record.data(), record.size(), recordOffset(bucket));
  // A scratch file cut short (or grown) reads as blank slots where it has no bytes.
  if (n < 0) n = 0;
  std::fill(record.begin() + n, record.end(), ' ');
  // The descriptor of a running load belongs to beginLoad and endLoad; one opened here is closed
  // here.
  if (fd != loadFd_) ::close(fd);
  return record;
}

bool SecondFile::add(const NameEntry& entry) {
  const int bucket = bucketOf(entry.call);
  const std::string text = entry.text();
  if (place_ == Place::Memory) {
    // Memory buckets simply grow, so the 15-slot limit applies to the disk alone.
    memory_[static_cast<size_t>(bucket)] += text;
    return true;
  }
  if (place_ != Place::Disk) return false;
  std::string record = readRecord(bucket);
  for (int slot = 0; slot < kScratchSlots; ++slot) {
    const size_t at = static_cast<size_t>(slot) * kNameEntryLength;
    // A slot is free when its 12 callsign columns are blank; slot 2, for example, starts at
    // character 64. Taking the first free one keeps the used slots together at the front, which
    // entries relies on.
    if (record.compare(at, 12, std::string(12, ' ')) != 0) continue;
    record.replace(at, kNameEntryLength, text);
    int fd = loadFd_ >= 0 ? loadFd_ : ::open(scratch_.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    std::string error;
    bool ok = writeAll(fd, record + "\r\n", recordOffset(bucket), error);
    if (fd != loadFd_) ::close(fd);
    return ok;
  }
  return false;  // all 15 slots taken: the entry is dropped
}

std::vector<std::string> SecondFile::entries(int bucket) const {
  std::vector<std::string> out;
  // The check also guards the index into memory_, which has 681 elements so that bucket numbers
  // serve directly and element 0 goes unused.
  if (bucket < 1 || bucket > kScratchRecords) return out;
  if (place_ == Place::Memory) {
    const std::string& text = memory_[static_cast<size_t>(bucket)];
    for (size_t at = 0; at + kNameEntryLength <= text.size(); at += kNameEntryLength)
      out.push_back(text.substr(at, kNameEntryLength));
  } else if (place_ == Place::Disk) {
    const std::string record = readRecord(bucket);
    for (int slot = 0; slot < kScratchSlots; ++slot) {
      std::string entry =
          record.substr(static_cast<size_t>(slot) * kNameEntryLength, kNameEntryLength);
      // Stored callsigns start in the first column, so five blanks there mark a free slot, and no
      // used slot follows it.
      if (entry.compare(0, 5, "     ") == 0) break;
      out.push_back(std::move(entry));
    }
  }
  return out;
}

std::string SecondFile::LookupName(const std::string& call) {
  if (!loaded_) return name_;
  name_.clear();
  info_.clear();
  const std::string home = HomeCall(call);
  // The loop runs on after a match, so of several entries for a station the one filed last wins.
  // The bucket comes from the call as given, while the comparison uses home forms.
  for (const std::string& entry : entries(bucketOf(call))) {
    if (HomeCall(entry.substr(0, 12)) != home) continue;
    info_ = entry.substr(12, 20);
    name_.clear();
    // "Bob, Ohio" has its blank at index 4, so the word is "Bob," and the name " Bob". Information
    // filling all 20 characters without a blank leaves the name empty, though found() is true.
    size_t blank = info_.find(' ', 1);
    if (blank != std::string::npos) {
      std::string word = info_.substr(0, blank);
      if (!word.empty() && word.back() == ',') word.pop_back();
      name_ = " " + word;
    }
  }
  return name_;
}

void LoadSecondFile(Host& host, SecondFile& file, const SecondFileColours& colours, bool soundOn,
                    const std::string& scratchPath) {
  Screen& s = host.screen();
  const int fg = colours.fg, bg = colours.bg;
  TickHold tickHeld(host);
  ScopedCover covered(s, 25, 1, 1, kCols);  // the prompts and their messages

  // A loaded disk file is refused before anything changes, so its entries stay usable.
  if (file.place() == SecondFile::Place::Disk && file.loaded()) {
    s.blank(25, 2, 60, fg, bg);
    s.put(25, 2, "Cannot LOAD second file to disk.      ", fg, bg);
    host.pause(3);
    return;
  }
  // Each early return below leaves the flag false, and LookupName then repeats its previous
  // result.
  file.setLoaded(false);

  if (file.place() != SecondFile::Place::Memory) {
    s.blank(25, 2, 60, fg, bg);
    s.locate(25, 2);
    s.color(fg, bg);
    const std::string answer = upper(lineInput(host, "Load to Memory or Disk (M or D) ? ", 10));
    if (answer == "M") {
      file.useMemory();
    } else if (answer == "D") {
      std::string error;
      bool made = file.useDisk(
          scratchPath, [&](int n) { s.put(25, 39, basicNumber(n) + "of 680", fg, bg); }, error);
      s.blank(25, 2, 50, fg, bg);
      if (!made) {
        ErrorBeep(host, soundOn);
        s.put(25, 2, "Cannot LOAD second file to disk.      ", fg, bg);
        host.pause(3);
        return;
      }
    } else {
      return;
    }
  }

  s.blank(25, 2, 60, fg, bg);
  s.locate(25, 2);
  s.color(fg, bg);
  const std::string answer = lineInput(host, "Enter name of LST file : ", 40);
  int fd = -1;
  // A zero character would end the name early in c_str() and open some other file.
  if (!answer.empty() && answer.find('\0') == std::string::npos) {
    fd = ::open((answer + ".LST").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fd = ::open((answer + ".lst").c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (fd < 0) {
    ErrorBeep(host, soundOn);
    s.print("    Can't find that file");
    host.pause(2);
    return;
  }
  s.print("    Loading");
  file.beginLoad();
  LineReader reader(fd);
  std::string line;
  int count = 0;
  while (reader.next(line)) {
    ++count;
    s.put(25, 45, basicNumber(count), fg, bg);
    // The count on the screen covers skipped lines too, and an entry that add drops does not stop
    // the load.
    if (std::optional<NameEntry> entry = ParseListLine(line)) file.add(*entry);
  }
  file.endLoad();
  ::close(fd);
  host.pause(2);
  file.setLoaded(true);
}

}  // namespace qz
