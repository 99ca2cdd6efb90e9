/*
 * Exchanges messages with a NATS JetStream stream through one worker thread, so that publish and
 * takeEvents never wait for the server. publish queues a message; run connects, prepares the
 * stream, sends the front of the queue and removes it only once the server has acknowledged it.
 * Received messages, acknowledgements and changes of state go into a second queue, and an eventfd
 * tells the caller to collect them with takeEvents. mutex_ guards both queues and stopping_ and is
 * not held during a network call. The NATS callbacks run on the library's threads, so they leave
 * the worker's own handles alone.
 */
#include "platform/shared_log_link.h"

#include <nats/nats.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace qz {

namespace {

// One message waiting to be stored. msgId goes to the server as the message's identity and comes
// back to the caller in the Acknowledged event.
struct Outgoing {
  std::string subject, msgId, data;
};

class NatsLink : public SharedLogLink {
 public:
  explicit NatsLink(const ShareLinkOptions& o)
      : options_(o), wake_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    // Started in the constructor body, when every member has its initial value, because run uses
    // them at once.
    thread_ = std::thread([this] { run(); });
  }

  ~NatsLink() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    // Joined before wake_ is closed, since the worker and the callbacks it still serves write to
    // that descriptor. The join lasts as long as a connect or publish already under way; messages
    // still queued are not sent.
    thread_.join();
    if (wake_ >= 0) ::close(wake_);
  }

  void publish(const std::string& subject, const std::string& msgId,
               const std::string& data) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      outgoing_.push_back({subject, msgId, data});
    }
    changed_.notify_all();
  }

  int waitHandle() const override { return wake_; }

  std::vector<ShareEvent> takeEvents() override {
    uint64_t n = 0;
    // The counter is reset before the events are taken, while post queues first and signals
    // second. An event arriving in between may leave the handle readable with nothing to take, but
    // it cannot be left queued without a signal.
    if (wake_ >= 0 && ::read(wake_, &n, sizeof n) < 0) n = 0;
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<ShareEvent> out(std::make_move_iterator(events_.begin()),
                                std::make_move_iterator(events_.end()));
    events_.clear();
    return out;
  }

 private:
  void post(ShareEvent e) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      events_.push_back(std::move(e));
    }
    uint64_t one = 1;
    // The write can only be refused for a full counter, and then the handle is readable anyway, so
    // the result needs no handling. Without an eventfd (wake_ below 0) events are still queued,
    // just not signalled.
    if (wake_ >= 0 && ::write(wake_, &one, sizeof one) < 0) {
    }
  }

  void caughtUp() {
    // Posted once in the life of the link: a replay after a reconnect ends with NumPending 0 again
    // but stays silent. The exchange is atomic because both the worker and a callback can get
    // here.
    if (caughtUpPosted_.exchange(true)) return;
    ShareEvent e;
    e.kind = ShareEvent::CaughtUp;
    post(std::move(e));
  }

  void setOnline(bool online, const std::string& why = {}) {
    const int state = online ? 1 : 0;
    // Only a change is reported, so run can call this on each pass. state_ starts at -1, so the
    // first call posts whichever state it finds; a new reason while already offline is not posted.
    if (state == state_) return;
    state_ = state;
    ShareEvent e;
    e.kind = online ? ShareEvent::Online : ShareEvent::Offline;
    e.text = why;
    post(std::move(e));
  }

  // Waits at most ms for a message to send or the end; true when stopping.
  bool idle(int ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The condition looks at stopping_ alone, so a publish does not cut the pause short and failed
    // attempts stay spaced out.
    changed_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_; });
    return stopping_;
  }

  static void onMessage(natsConnection*, natsSubscription*, natsMsg* msg, void* closure) {
    auto* self = static_cast<NatsLink*>(closure);
    ShareEvent e;
    e.kind = ShareEvent::Received;
    e.subject = natsMsg_GetSubject(msg);
    e.data.assign(natsMsg_GetData(msg), static_cast<size_t>(natsMsg_GetDataLength(msg)));
    jsMsgMetaData* meta = nullptr;
    bool last = false;
    if (natsMsg_GetMetaData(&meta, msg) == NATS_OK) {
      // NumPending counts what the consumer has yet to deliver after this message, so 0 marks the
      // end of the replay. The message is posted before caughtUp, which keeps CaughtUp behind the
      // last replayed one.
      last = meta->NumPending == 0;
      jsMsgMetaData_Destroy(meta);
    }
    natsMsg_Destroy(msg);
    self->post(std::move(e));
    if (last) self->caughtUp();
  }

  // A line that came back between two looks of the thread is noticed too.
  static void onReconnected(natsConnection*, void* closure) {
    auto* self = static_cast<NatsLink*>(closure);
    // Runs on a library thread, so it only raises the atomic flag; the worker itself drops and
    // rebuilds the subscription.
    self->lineLost_ = true;
    self->changed_.notify_all();
  }

  // Another station asking whether this letter is taken gets this station's answer.
  static void onPresence(natsConnection* nc, natsSubscription*, natsMsg* msg, void* closure) {
    auto* self = static_cast<NatsLink*>(closure);
    const char* reply = natsMsg_GetReply(msg);
    if (reply != nullptr && *reply != '\0')
      natsConnection_PublishString(nc, reply, self->options_.presenceAnswer.c_str());
    natsMsg_Destroy(msg);
  }

  bool connect() {
    natsOptions* opts = nullptr;
    if (natsOptions_Create(&opts) != NATS_OK) return false;
    natsOptions_SetURL(opts, options_.server.c_str());
    natsOptions_SetTimeout(opts, options_.connectTimeoutMs);
    natsOptions_SetAllowReconnect(opts, true);
    // No limit on attempts: once connected, the library restores the line by itself, and run only
    // watches the status instead of calling connect again.
    natsOptions_SetMaxReconnect(opts, -1);
    natsOptions_SetReconnectWait(opts, 250);
    natsOptions_SetPingInterval(opts, 5000);  // a server gone without a word is found in 10 s
    natsOptions_SetMaxPingsOut(opts, 2);
    natsOptions_SetReconnectedCB(opts, onReconnected, this);
    natsStatus s = natsConnection_Connect(&nc_, opts);
    natsOptions_Destroy(opts);
    if (s != NATS_OK) {
      nc_ = nullptr;
      return false;
    }
    return true;
  }

  // Drops the subscription and the JetStream context but keeps the connection and the presence
  // subscription. With ready_ false, the next pass of run goes through setUp again.
  void dropStream() {
    if (stream_) natsSubscription_Destroy(stream_);
    stream_ = nullptr;
    if (js_) jsCtx_Destroy(js_);
    js_ = nullptr;
    ready_ = false;
  }

  void disconnect() {
    if (stream_) natsSubscription_Destroy(stream_);
    if (presence_) natsSubscription_Destroy(presence_);
    stream_ = presence_ = nullptr;
    if (js_) jsCtx_Destroy(js_);
    js_ = nullptr;
    if (nc_) {
      natsConnection_Close(nc_);
      natsConnection_Destroy(nc_);
    }
    nc_ = nullptr;
    ready_ = false;
  }

  // The stream is made by the first station; three copies where the servers allow it.
  bool makeStream() {
    jsStreamInfo* info = nullptr;
    jsErrCode jerr = static_cast<jsErrCode>(0);
    // A stream that already exists is taken as it is; the settings below apply only when this
    // station creates it.
    if (js_GetStreamInfo(&info, js_, options_.stream.c_str(), nullptr, &jerr) == NATS_OK) {
      jsStreamInfo_Destroy(info);
      return true;
    }
    const char* subjects[] = {options_.subjects.c_str()};
    jsStreamConfig cfg;
    jsStreamConfig_Init(&cfg);
    cfg.Name = options_.stream.c_str();
    cfg.Subjects = subjects;
    cfg.SubjectsLen = 1;
    // The stream keeps just the newest message of each subject, so publishing to a subject again
    // replaces what was stored there.
    cfg.MaxMsgsPerSubject = 1;
    cfg.Storage = js_FileStorage;
    for (int replicas : {3, 1}) {
      cfg.Replicas = replicas;
      info = nullptr;
      jerr = static_cast<jsErrCode>(0);
      if (js_AddStream(&info, js_, &cfg, nullptr, &jerr) == NATS_OK) {
        jsStreamInfo_Destroy(info);
        return true;
      }
      // One copy only where three cannot be placed (a single server, or too
      // few in the cluster); any other refusal (a cluster still electing its
      // leader) is asked again later rather than settled with fewer copies.
      if (jerr != JSStreamReplicasNotSupportedErr && jerr != JSClusterNoPeersErr &&
          jerr != JSInsufficientResourcesErr)
        break;
    }
    // Made meanwhile by another station.
    if (js_GetStreamInfo(&info, js_, options_.stream.c_str(), nullptr, &jerr) == NATS_OK) {
      jsStreamInfo_Destroy(info);
      return true;
    }
    return false;
  }

  // False with an Offline event when the server cannot serve the stream yet.
  bool setUp() {
    jsOptions jo;
    jsOptions_Init(&jo);
    jo.Wait = options_.publishTimeoutMs;
    if (!js_ && natsConnection_JetStream(&js_, nc_, &jo) != NATS_OK) return false;
    if (!makeStream()) {
      setOnline(false, "the server keeps no stream");
      jsCtx_Destroy(js_);
      js_ = nullptr;
      return false;
    }
    if (!options_.presenceSubject.empty() && !presence_) {
      natsMsg* reply = nullptr;
      natsStatus s = natsConnection_RequestString(&reply, nc_, options_.presenceSubject.c_str(),
                                                  options_.presenceAnswer.c_str(), 500);
      // A reply with another text means the letter is held elsewhere; the same text is accepted as
      // this station's own. No reply within 500 ms counts as free, and from then on this station
      // answers.
      if (s == NATS_OK) {
        std::string who(natsMsg_GetData(reply), static_cast<size_t>(natsMsg_GetDataLength(reply)));
        natsMsg_Destroy(reply);
        if (who != options_.presenceAnswer) {
          refused_ = true;
          ShareEvent e;
          e.kind = ShareEvent::Refused;
          e.text = who;
          post(std::move(e));
          return false;
        }
      }
      natsConnection_Subscribe(&presence_, nc_, options_.presenceSubject.c_str(), onPresence, this);
    }
    if (!stream_) {
      jsSubOptions so;
      jsSubOptions_Init(&so);
      so.Stream = options_.stream.c_str();
      // An ordered consumer delivers in stream order and is recreated by the library on a gap;
      // DeliverAll makes each new subscription replay from the first message kept.
      so.Ordered = true;
      so.Config.DeliverPolicy = js_DeliverAll;
      jsErrCode jerr = static_cast<jsErrCode>(0);
      if (js_Subscribe(&stream_, js_, options_.subjects.c_str(), onMessage, this, nullptr, &so,
                       &jerr) != NATS_OK) {
        stream_ = nullptr;
        return false;
      }
      // No limit on messages waiting for the callback, as a long replay could otherwise overrun
      // the default and lose some.
      natsSubscription_SetPendingLimits(stream_, -1, -1);
      // An empty stream has nothing to replay.
      jsStreamInfo* info = nullptr;
      if (js_GetStreamInfo(&info, js_, options_.stream.c_str(), nullptr, &jerr) == NATS_OK) {
        // With no message to deliver, onMessage would never see the end of a replay, so it is
        // reported here.
        if (info->State.Msgs == 0) caughtUp();
        jsStreamInfo_Destroy(info);
      }
    }
    ready_ = true;
    return true;
  }

  void run() {
    while (!stopping()) {
      // A refusal is final for this link: refused_ is never reset, and the thread only waits to be
      // stopped.
      if (refused_) {
        if (idle(1000)) break;
        continue;
      }
      if (!nc_ && !connect()) {
        setOnline(false, "the server cannot be reached");
        if (idle(500)) break;
        continue;
      }
      if (natsConnection_Status(nc_) != NATS_CONN_STATUS_CONNECTED) {
        setOnline(false, "the server has gone away");
        lineLost_ = true;
        if (idle(100)) break;
        continue;
      }
      if (lineLost_ && nothingToSend()) {
        // Back, perhaps through another server of a cluster: once this
        // station's own QSOs are out, the stream is followed again from its
        // start, rather than when the old consumer is found gone (what
        // comes twice is taken once).
        lineLost_ = false;
        dropStream();
      }
      if (!ready_ && !setUp()) {
        if (idle(500)) break;
        continue;
      }
      setOnline(true);
      Outgoing next;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        // The wait ends after a second even with nothing queued, so that a lost connection is
        // noticed on an idle link too.
        changed_.wait_for(lock, std::chrono::milliseconds(1000),
                          [this] { return stopping_ || !outgoing_.empty(); });
        if (stopping_) break;
        if (outgoing_.empty()) continue;
        // Copied rather than removed: if the send fails, the message is still at the front and
        // goes out first next time. Only this thread pops, so the front is still the same message
        // when the acknowledgement comes.
        next = outgoing_.front();
      }
      jsPubOptions po;
      jsPubOptions_Init(&po);
      // If a message was stored but its acknowledgement got lost, the repeat carries the same id,
      // and the server can recognise it as a duplicate within its window.
      po.MsgId = next.msgId.c_str();
      po.MaxWait = options_.publishTimeoutMs;
      jsPubAck* ack = nullptr;
      jsErrCode jerr = static_cast<jsErrCode>(0);
      natsStatus s = js_Publish(&ack, js_, next.subject.c_str(), next.data.data(),
                                static_cast<int>(next.data.size()), &po, &jerr);
      if (ack) jsPubAck_Destroy(ack);
      if (s == NATS_OK) {
        {
          std::lock_guard<std::mutex> lock(mutex_);
          outgoing_.pop_front();
        }
        ShareEvent e;
        e.kind = ShareEvent::Acknowledged;
        e.msgId = next.msgId;
        post(std::move(e));
        continue;
      }
      // Not stored: sent again once the server answers. A stream that has
      // gone (a server started afresh) is made again first.
      setOnline(false, "the server did not store a QSO");
      // No responder or a JetStream error leads back through setUp, which looks for the stream
      // again; a plain timeout keeps the subscription and just retries.
      if (s == NATS_NO_RESPONDERS || jerr != 0) dropStream();
      if (idle(200)) break;
    }
    disconnect();
  }

  bool nothingToSend() {
    std::lock_guard<std::mutex> lock(mutex_);
    return outgoing_.empty();
  }

  bool stopping() {
    std::lock_guard<std::mutex> lock(mutex_);
    return stopping_;
  }

  const ShareLinkOptions options_;
  const int wake_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Outgoing> outgoing_;
  std::deque<ShareEvent> events_;
  bool stopping_ = false;
  // Owned by the thread.
  natsConnection* nc_ = nullptr;
  jsCtx* js_ = nullptr;
  natsSubscription* stream_ = nullptr;
  natsSubscription* presence_ = nullptr;
  bool ready_ = false;
  std::atomic<bool> lineLost_{false};
  int state_ = -1;  // not yet known, 0 offline, 1 online
  bool refused_ = false;
  std::atomic<bool> caughtUpPosted_{false};
  std::thread thread_;
};

}  // namespace

// Returns without waiting for the server; whether it can be reached shows later as an Online or
// Offline event.
std::unique_ptr<SharedLogLink> openSharedLogLink(const ShareLinkOptions& options) {
  return std::make_unique<NatsLink>(options);
}

}  // namespace qz
