#include "sharing/shared_log.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "core/contest_file.h"
#include "core/durable_file.h"
#include "core/qso_record.h"
#include "platform/file_layer.h"

namespace qz {

namespace {

constexpr int kLedgerBytes = 24;  // "rrrrrr aaaaaa hhhhhhhh" CR LF

unsigned hashOf(const std::string& s) {
  unsigned h = 2166136261u;  // FNV-1a
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

std::string headText(const std::vector<std::string>& lines) {
  std::string head;
  for (int i = 0; i < kHeadLines; ++i) {
    std::string line = i < static_cast<int>(lines.size()) ? lines[static_cast<size_t>(i)] : "";
    line.resize(kRecordLength, ' ');
    head += line;
  }
  return head;
}

}  // namespace

std::string LedgerFileName(const std::string& contest) { return contest + ".SHR"; }

SharedLog::SharedLog(std::string contest, char station, std::unique_ptr<SharedLogLink> link,
                     std::string folder)
    : contest_(std::move(contest)),
      station_(station),
      folder_(std::move(folder)),
      link_(std::move(link)) {
  ledgerPath_ = path(LedgerFileName(contest_));
  ledgerFd_ = fileLayer().open(ledgerPath_, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  ledger_.clear();  // record n of the ledger is QSO n; record 0 is kept for the head
  if (ledgerFd_ >= 0) {
    char buf[kLedgerBytes + 1];
    for (int n = 0;; ++n) {
      ssize_t got = ::pread(ledgerFd_, buf, kLedgerBytes, static_cast<off_t>(n) * kLedgerBytes);
      if (got != kLedgerBytes) break;
      buf[kLedgerBytes] = '\0';
      Ledger l;
      int rev = 0, ack = 0;
      unsigned hash = 0;
      // A record that does not read (a hole, a torn write) is as if unknown:
      // its QSO is sent again, which the server's message ids make harmless.
      if (std::sscanf(buf, "%6d %6d %8x", &rev, &ack, &hash) == 3 && rev >= 1 && ack >= 0 &&
          ack <= rev) {
        l.revision = rev;
        l.acknowledged = ack;
        l.hash = hash;
      }
      ledger_.push_back(l);
    }
  }
  if (ledger_.empty()) ledger_.push_back(Ledger{});
  others_ = ReadMirrors(contest_, station_, folder_);
  for (const auto& [letter, records] : others_) {
    (void)records;
    const std::string name = MirrorFileName(contest_, letter);
    if (auto lines = readLines(folder_.empty() ? findIgnoringCase(name).path : path(name)))
      otherHeads_[letter] = headText(*lines);
  }
}

SharedLog::~SharedLog() {
  if (ledgerFd_ >= 0) ::close(ledgerFd_);
}

void SharedLog::send(int number, const std::string& record) {
  SharedQso q;
  q.station = station_;
  q.number = number;
  q.record = record;
  if (number == 0) {
    // The head changes with every QSO: its id is its content, so that the
    // same head is stored once and a new one never passes for an old one.
    q.revision = static_cast<int>(hashOf(record) % 999999) + 1;
  } else {
    q.revision = ledger_[static_cast<size_t>(number)].revision;
  }
  link_->publish(ShareSubject(contest_, station_, number), ShareMessageId(q), EncodeSharedQso(q));
}

bool SharedLog::writeLedger(int number, bool sync) {
  if (ledgerFd_ < 0 || number < 1 || number >= static_cast<int>(ledger_.size())) return false;
  const Ledger& l = ledger_[static_cast<size_t>(number)];
  char buf[kLedgerBytes + 8];
  std::snprintf(buf, sizeof buf, "%06d %06d %08x\r\n", l.revision, l.acknowledged, l.hash);
  std::string error;
  return writeAll(ledgerFd_, std::string_view(buf, kLedgerBytes),
                  static_cast<off_t>(number) * kLedgerBytes, error) &&
         (!sync || syncData(ledgerFd_, error));
}

void SharedLog::start(const std::vector<std::string>& ownLines) {
  for (size_t i = kFirstQsoLine - 1; i < ownLines.size(); ++i)
    qsoWritten(static_cast<int>(i) - (kFirstQsoLine - 2), ownLines[i]);
  headWritten(ownLines);
  flush();
}

void SharedLog::qsoWritten(int number, const std::string& record) {
  if (number < 1 || number > kQsoLimit || !refusal_.empty()) return;
  if (static_cast<int>(ledger_.size()) <= number) ledger_.resize(static_cast<size_t>(number) + 1);
  Ledger& l = ledger_[static_cast<size_t>(number)];
  const unsigned h = hashOf(record);
  auto inStream = ownRevisionsInStream_.find(number);
  if (l.revision == 0 && inStream != ownRevisionsInStream_.end()) {
    // Known to the stream already (a file rebuilt from it, a lost ledger):
    // its revisions go on from the stream's, so no id is given twice.
    const int revision = inStream->second;
    const bool same = hashOf(ownInStream_[number]) == h;
    l = {same ? revision : revision + 1, same ? revision : 0, h};
    l.held = !writeLedger(number, true) && !same;
    if (same) return;
  } else if (l.revision == 0) {
    l = {1, 0, h};  // a new QSO: written to the ledger once acknowledged
  } else if (l.hash != h) {
    // A new revision is durable before it goes out: a crash after the send
    // must not give a later edit the same id (which the server would drop).
    ++l.revision;
    l.hash = h;
    l.held = !writeLedger(number, true);
  } else if (l.acknowledged >= l.revision) {
    return;
  }
  unsent_.emplace_back(number, record);
}

void SharedLog::headWritten(const std::vector<std::string>& head) {
  head_ = headText(head);
  headUnsent_ = true;
}

void SharedLog::headerWritten(const std::string& header) {
  if (head_.size() != static_cast<size_t>(kHeadLines) * kRecordLength) return;
  head_.replace(0, kRecordLength, header.substr(0, kRecordLength));
  headUnsent_ = true;
}

void SharedLog::flush() {
  if (!refusal_.empty()) {
    unsent_.clear();
    headUnsent_ = false;
    return;
  }
  // Nothing goes out before the stream has been read through: what it holds
  // of this letter is checked against this station's own first.
  if (!caughtUp_) return;
  // Only the latest record of a QSO goes out: the revision is the ledger's
  // latest, and an earlier record under the same id would keep the server
  // from storing the later one.
  std::map<int, std::string> latest;
  for (auto& [number, record] : unsent_) latest[number] = std::move(record);
  unsent_.clear();
  for (auto& [number, record] : latest) {
    Ledger& l = ledger_[static_cast<size_t>(number)];
    // A revision the ledger could not keep waits until it can: sent first,
    // a crash could give a later edit of the QSO the same id.
    if (l.held) l.held = !writeLedger(number, true);
    if (l.held) {
      unsent_.emplace_back(number, std::move(record));
      continue;
    }
    send(number, record);
  }
  if (headUnsent_) send(0, head_);
  headUnsent_ = false;
}

int SharedLog::toSend() const {
  int n = 0;
  for (size_t i = 1; i < ledger_.size(); ++i)
    if (ledger_[i].revision > ledger_[i].acknowledged) ++n;
  return n;
}

void SharedLog::acknowledge(const std::string& msgId) {
  // "A.123.2"
  char letter = 0;
  int number = 0, revision = 0;
  if (std::sscanf(msgId.c_str(), "%c.%d.%d", &letter, &number, &revision) != 3) return;
  if (letter != station_ || number < 1 || number >= static_cast<int>(ledger_.size())) return;
  Ledger& l = ledger_[static_cast<size_t>(number)];
  if (revision > l.revision || revision <= l.acknowledged) return;
  l.acknowledged = revision;
  writeLedger(number, false);  // lost, it only costs a resend
}

void SharedLog::receive(const ShareEvent& e, std::map<char, bool>& touched) {
  std::optional<SharedQso> q = DecodeSharedQso(e.subject, e.data);
  if (!q) return;  // not a message of this logger: nothing of it is taken
  if (q->station == station_) {
    if (q->number == 0) {
      ownHeadInStream_ = q->record;
      return;
    }
    // The stream holds a QSO of this letter that this station never wrote:
    // another computer logs under it (a replacement started away from the
    // server). Nothing more is sent, so that neither overwrites the other.
    const int n = q->number;
    if (n < static_cast<int>(ledger_.size()) && ledger_[static_cast<size_t>(n)].revision > 0 &&
        q->revision >= ledger_[static_cast<size_t>(n)].revision &&
        hashOf(q->record) != ledger_[static_cast<size_t>(n)].hash && refusal_.empty()) {
      refusal_ = "the server holds other QSOs of letter " + std::string(1, station_);
      online_ = false;
    }
    ownInStream_[n] = q->record;
    int& revision = ownRevisionsInStream_[n];
    revision = std::max(revision, q->revision);
    return;
  }
  if (q->number == 0) {
    if (otherHeads_[q->station] != q->record) {
      otherHeads_[q->station] = q->record;
      mirrorsBehind_[q->station] = true;
    }
    return;
  }
  std::string& have = others_[q->station][q->number];
  if (have == q->record) return;
  have = q->record;
  otherRevisions_[q->station][q->number] = q->revision;
  touched[q->station] = true;
  mirrorsBehind_[q->station] = true;
}

bool SharedLog::writeMirror(char station) {
  std::string text;
  auto head = otherHeads_.find(station);
  if (head != otherHeads_.end() && head->second.size() == kHeadLines * kRecordLength) {
    for (int i = 0; i < kHeadLines; ++i)
      text += head->second.substr(static_cast<size_t>(i) * kRecordLength, kRecordLength) + "\r\n";
  } else {
    text = formatHeader(ContestHeader{}) + "\r\n";
    for (int i = 0; i < kStationLines; ++i) text += std::string(kRecordLength, ' ') + "\r\n";
  }
  // A QSO not yet received keeps its line, blank, so line 12 + n stays QSO n.
  int next = 1;
  for (const auto& [number, record] : others_[station]) {
    for (; next < number; ++next) text += std::string(kRecordLength, ' ') + "\r\n";
    text += record + "\r\n";
    next = number + 1;
  }
  std::string error;
  return replaceFileDurably(path(MirrorFileName(contest_, station)), text, error);
}

void SharedLog::settle(double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // What has come already may settle it (a second settle of the same line).
  pump();
  while (std::chrono::steady_clock::now() < end) {
    if (!refusal_.empty() || (online_ && caughtUp_)) return;
    if (offlineSeen_ && !online_) return;  // the server is away: log on without it
    const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          end - std::chrono::steady_clock::now())
                                          .count());
    pollfd p{link_->waitHandle(), POLLIN, 0};
    if (::poll(&p, 1, std::max(left, 0)) > 0) pump();
  }
}

bool SharedLog::pump() {
  std::map<char, bool> touched;
  for (const ShareEvent& e : link_->takeEvents()) {
    switch (e.kind) {
      case ShareEvent::Received:
        receive(e, touched);
        break;
      case ShareEvent::Acknowledged:
        acknowledge(e.msgId);
        break;
      case ShareEvent::Online:
        online_ = true;
        break;
      case ShareEvent::Offline:
        online_ = false;
        offlineSeen_ = true;
        break;
      case ShareEvent::CaughtUp:
        caughtUp_ = true;
        break;
      case ShareEvent::Refused:
        online_ = false;
        refusal_ = e.text.empty() ? std::string("another station") : e.text;
        break;
    }
  }
  // While the stream is being replayed the mirrors are written once at its
  // end, not once per batch.
  if (caughtUp_) {
    // A mirror that could not be written is tried again at the next pump;
    // the records are kept in memory meanwhile.
    for (auto it = mirrorsBehind_.begin(); it != mirrorsBehind_.end();)
      it = writeMirror(it->first) ? mirrorsBehind_.erase(it) : std::next(it);
  }
  flush();
  return !touched.empty();
}

}  // namespace qz
