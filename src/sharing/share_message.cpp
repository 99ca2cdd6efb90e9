/*
 * Names shared QSOs on the server and turns them into bytes and back. The encoder writes
 * fixed-width fields so that the decoder can pick them out by offset. DecodeSharedQso checks size,
 * layout, digits, ranges, record content and subject in that order, and returns nothing at the
 * first failure.
 */
#include "sharing/share_message.h"

#include <cstdio>

#include "core/contest_file.h"
#include "core/qso_record.h"

namespace qz {

namespace {

constexpr const char* kMagic = "QZ1";
// The largest value the six-digit revision field holds; SharedLog folds a head's hash into 1 to
// 999999 to fit it.
constexpr int kMaxRevision = 999999;

bool digitsOnly(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// A record another station could have written: printable, with a mode and a band.
bool plausibleRecord(const std::string& r) {
  if (static_cast<int>(r.size()) != kRecordLength) return false;
  // A CR or LF inside a record would split its line in a mirror file and shift the QSOs after it.
  for (unsigned char c : r)
    if (c < 32 || c > 126) return false;
  return (r[0] == '0' || r[0] == '1') && r[1] >= '1' && r[1] <= '5';
}

// Twelve printable lines, the first a header of this logger.
bool plausibleHead(const std::string& r) {
  if (static_cast<int>(r.size()) != kHeadLines * kRecordLength) return false;
  for (unsigned char c : r)
    if (c < 32 || c > 126) return false;
  return isContestFile(std::string_view(r).substr(0, kRecordLength));
}

}  // namespace

// Works byte by byte: "cq-ww.24" gives "CQ_WW_24". No dot survives, and DecodeSharedQso relies on
// that to find where the token ends.
std::string ShareToken(const std::string& contest) {
  std::string t;
  for (unsigned char c : contest) {
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    t += (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? static_cast<char>(c) : '_';
  }
  return t.empty() ? "_" : t;
}

std::string ShareStream(const std::string& contest) { return "QZ_" + ShareToken(contest); }

std::string ShareSubjects(const std::string& contest) { return "qz." + ShareToken(contest) + ".>"; }

std::string ShareSubject(const std::string& contest, char station, int number) {
  return "qz." + ShareToken(contest) + "." + std::string(1, station) + "." + std::to_string(number);
}

// The first token differs from "qz", so the pattern of ShareSubjects does not match these.
std::string SharePresenceSubject(const std::string& contest, char station) {
  return "qzwho." + ShareToken(contest) + "." + std::string(1, station);
}

// SharedLog::acknowledge parses this form back with sscanf, so the two must change together.
std::string ShareMessageId(const SharedQso& q) {
  return std::string(1, q.station) + "." + std::to_string(q.number) + "." +
         std::to_string(q.revision);
}

std::string EncodeSharedQso(const SharedQso& q) {
  char head[40];
  std::snprintf(head, sizeof head, "%s %c %05d %06d\r\n", kMagic, q.station, q.number, q.revision);
  std::string out = head;
  for (size_t at = 0; at < q.record.size(); at += kRecordLength)
    out += q.record.substr(at, kRecordLength) + "\r\n";
  return out;
}

std::optional<SharedQso> DecodeSharedQso(const std::string& subject, const std::string& data) {
  // "QZ1 A 00123 000002" CR LF, then the record and CR LF.
  constexpr size_t kHead = 20;
  // One record or twelve, nothing between; the exact size also keeps the fixed offsets below in
  // range.
  if (data.size() != kHead + kRecordBytes && data.size() != kHead + kHeadLines * kRecordBytes)
    return std::nullopt;
  if (data.compare(0, 4, "QZ1 ") != 0 || data[5] != ' ' || data[11] != ' ' ||
      data.compare(18, 2, "\r\n") != 0)
    return std::nullopt;
  std::string lines;
  for (size_t at = kHead; at < data.size(); at += kRecordBytes) {
    if (data.compare(at + kRecordLength, 2, "\r\n") != 0) return std::nullopt;
    lines += data.substr(at, kRecordLength);
  }
  const std::string number = data.substr(6, 5), revision = data.substr(12, 6);
  // Checked before std::stoi, which throws on text without digits; five or six digits cannot
  // overflow an int.
  if (!ValidStation(data[4]) || !digitsOnly(number) || !digitsOnly(revision)) return std::nullopt;
  SharedQso q;
  q.station = data[4];
  q.number = std::stoi(number);
  q.revision = std::stoi(revision);
  q.record = std::move(lines);
  if (q.number < 0 || q.number > kQsoLimit || q.revision < 1 || q.revision > kMaxRevision)
    return std::nullopt;
  const bool head = q.number == 0;
  if (head ? !plausibleHead(q.record) : !plausibleRecord(q.record)) return std::nullopt;
  // The subject is the stream's key: a message filed under another QSO's is refused.
  const size_t dot = subject.find('.', 3);
  // For "qz.TEST.A.123" the search from 3 finds the dot after TEST, and the rest must equal
  // ".A.123", without the zeros that pad the number in the data.
  if (subject.rfind("qz.", 0) != 0 || dot == std::string::npos ||
      subject.substr(dot) != "." + std::string(1, q.station) + "." + std::to_string(q.number))
    return std::nullopt;
  return q;
}

}  // namespace qz
