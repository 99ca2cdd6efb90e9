#pragma once
// This station's side of the shared log. Its own QSOs go out after they are
// on disk in its own contest file, each under its letter, number and revision;
// what the server has not yet acknowledged is sent again whenever the line
// comes back (the ledger NAME.SHR keeps the revisions and what was
// acknowledged, beside the contest file). The other stations' QSOs come in
// and are kept, as received, in their mirror files NAME-B.ALL.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/shared_log_link.h"
#include "sharing/merge.h"
#include "sharing/share_message.h"

namespace qz {

class SharedLog {
 public:
  // The ledger and the mirrors (in folder, empty for the current directory)
  // are read at once; nothing is sent before start().
  SharedLog(std::string contest, char station, std::unique_ptr<SharedLogLink> link,
            std::string folder = "");
  ~SharedLog();
  SharedLog(const SharedLog&) = delete;
  SharedLog& operator=(const SharedLog&) = delete;

  char station() const { return station_; }
  const std::string& contest() const { return contest_; }

  // The own contest file's lines (header, station lines, QSOs): every record
  // (and the head) the server has not acknowledged in its present form is sent.
  void start(const std::vector<std::string>& ownLines);
  // A QSO of this station is on disk in its contest file as record (54
  // characters): a new one, or a new revision of an earlier one. It goes to
  // the line at the next flush, so that a commit never waits on the hand-over.
  void qsoWritten(int number, const std::string& record);
  // The file's header and station lines as they are now on disk (twelve
  // lines); only the latest goes out.
  void headWritten(const std::vector<std::string>& head);
  // After a commit only the header changes (line 1, 54 characters).
  void headerWritten(const std::string& header);
  // Hands what was written since the last flush to the line.
  void flush();

  // Takes what the line has brought: acknowledgements, the other stations'
  // QSOs (into their mirrors, durably), the state of the line. True when the
  // other stations' QSOs changed.
  bool pump();
  int waitHandle() const { return link_->waitHandle(); }
  // At start-up: takes what comes for at most seconds, until the stream has
  // been replayed, the line is refused, or the server is found unreachable.
  void settle(double seconds);

  // QSOs (and revisions) not yet acknowledged by the server.
  int toSend() const;
  bool online() const { return online_; }
  // Every QSO the stream held when this station joined it has been received.
  bool caughtUp() const { return caughtUp_; }
  // Set when another station answers for this letter: nothing more is sent.
  const std::string& refusal() const { return refusal_; }

  // The other stations' QSOs, as received.
  const StationRecords& others() const { return others_; }
  // What the stream holds of this station itself: a replacement's rebuild.
  const std::map<int, std::string>& ownInStream() const { return ownInStream_; }
  const std::string& ownHeadInStream() const { return ownHeadInStream_; }

 private:
  struct Ledger {
    int revision = 0;  // 0: not yet known to the ledger
    int acknowledged = 0;
    unsigned hash = 0;  // of the record last sent
    bool held = false;  // the revision is not yet in the ledger on disk: not to be sent
  };
  void send(int number, const std::string& record);
  bool writeLedger(int number, bool sync);
  void acknowledge(const std::string& msgId);
  void receive(const ShareEvent& e, std::map<char, bool>& touched);
  bool writeMirror(char station);

  std::string path(const std::string& name) const {
    return folder_.empty() ? name : folder_ + "/" + name;
  }
  std::string contest_;
  char station_;
  std::string folder_;
  std::unique_ptr<SharedLogLink> link_;
  std::string ledgerPath_;
  int ledgerFd_ = -1;
  std::vector<Ledger> ledger_{Ledger{}};             // by QSO number; 0 the head
  std::vector<std::pair<int, std::string>> unsent_;  // written, not yet handed to the line
  std::string head_;  // the file's twelve head lines, one after the other
  bool headUnsent_ = false;
  bool online_ = false;
  bool caughtUp_ = false;
  bool offlineSeen_ = false;
  std::string refusal_;
  StationRecords others_;
  std::map<char, std::string> otherHeads_;
  std::map<char, std::map<int, int>> otherRevisions_;
  std::map<char, bool> mirrorsBehind_;  // received but not yet written
  std::map<int, std::string> ownInStream_;
  std::string ownHeadInStream_;
  std::map<int, int> ownRevisionsInStream_;
};

// The name of the ledger beside the contest file.
std::string LedgerFileName(const std::string& contest);

}  // namespace qz
