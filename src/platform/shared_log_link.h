#pragma once
// The line to the shared log's server: a replayable stream that keeps the
// latest message of every subject. Publishing hands a message over and
// returns at once; the server's acknowledgements, the messages of the stream
// and the state of the line come back as events, to be taken when the
// descriptor waitHandle() becomes readable (so the program's own loop stays
// single-threaded and never waits on the network).
#include <memory>
#include <string>
#include <vector>

namespace qz {

struct ShareEvent {
  enum Kind {
    Received,      // subject and data: a message of the stream, in stream order
    Acknowledged,  // msgId: the server has stored the message published under it
    Online,        // the stream is there and its messages are coming
    CaughtUp,      // every message the stream held when it was joined has come
    Offline,       // text: why the server cannot be used just now
    Refused,       // text: the server refuses this station; nothing more is sent
  } kind = Received;
  std::string subject;
  std::string data;
  std::string msgId;
  std::string text;
};

struct ShareLinkOptions {
  std::string server;           // nats://host:port
  std::string stream;           // the stream's name
  std::string subjects;         // the subjects it keeps, e.g. "qz.NAME.>"
  std::string presenceSubject;  // answered while this station is on the line
  std::string presenceAnswer;   // what it answers: who this station is
  int connectTimeoutMs = 1000;
  int publishTimeoutMs = 1000;  // an acknowledgement lost with a cut line costs this much
};

class SharedLogLink {
 public:
  virtual ~SharedLogLink() = default;
  // Queues the message; the server stores it once, however often it is sent
  // under the same id.
  virtual void publish(const std::string& subject, const std::string& msgId,
                       const std::string& data) = 0;
  // Readable while events wait to be taken.
  virtual int waitHandle() const = 0;
  virtual std::vector<ShareEvent> takeEvents() = 0;
};

// The real line, on a thread of its own that owns the client: it connects,
// creates the stream (three copies where the servers form a cluster, one
// otherwise), asks whether another station answers on the presence subject
// (an answer other than this station's own is a Refused event), replays the
// stream from its start and keeps following it, and resends what is not
// acknowledged after every reconnection.
std::unique_ptr<SharedLogLink> openSharedLogLink(const ShareLinkOptions& options);

}  // namespace qz
