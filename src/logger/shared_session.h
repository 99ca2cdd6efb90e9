#pragma once
// The logging screen's side of the shared log: the log in memory is every
// station's QSOs merged in time order and scored from scratch, while this
// station's contest file keeps its own QSOs under its own numbers. The
// session knows which station logged the QSO at each place of the log.
#include <memory>
#include <string>
#include <vector>

#include "sharing/shared_log.h"

namespace qz {

struct LoggingContext;

struct ShareSession {
  explicit ShareSession(std::unique_ptr<SharedLog> l) : log(std::move(l)) {}
  std::unique_ptr<SharedLog> log;
  // This station's records by its QSO number (element 0 unused), as its file holds them.
  std::vector<std::string> own{std::string()};
  // Per place in the log in memory (element 0 unused): the station and its number.
  std::vector<char> stations{' '};
  std::vector<int> numbers{0};
  // The other stations' records in the log in memory, as they were received.
  StationRecords merged;
  bool behind = false;  // other stations' QSOs came since the log was last merged
  bool mergedDuringEntry = false;
  std::string marker;  // the status-line text shown last
};

// The session of a run whose settings name a server and a letter; null (and
// nothing shared) otherwise. The presence of another station with the same
// letter is asked at once; a refusal is returned in refusal.
// The side files go beside the contest file at contestPath.
std::unique_ptr<ShareSession> OpenShareSession(const std::string& server, char station,
                                               const std::string& contest,
                                               const std::string& contestPath = "");

// A replacement computer's contest file as the stream holds it for this
// station: its header and station lines, then its QSOs up to the first the
// stream lacks. Empty unless the stream has been read through and holds
// this station's head and QSOs.
std::string ContestTextFromStream(const SharedLog& log);
// What the screen says when the server refuses this station's letter.
std::string ShareRefusalMessage(const SharedLog& log);

// Starts sharing for the loop: a station on an empty contest file whose letter
// has QSOs in the stream (a replacement computer) first gets its file back
// from the stream; then every unacknowledged QSO is sent, the log is merged
// and the line's descriptor is watched. False (with a message on the screen)
// when another station already logs under this letter.
bool StartSharing(LoggingContext& ctx, ShareSession& share, double waitSeconds = 3);
void StopSharing(LoggingContext& ctx);

// The log in memory made again from this station's records and the mirrors,
// scored from scratch; own records whose flags or points changed are
// rewritten in the contest file and sent as new revisions.
void MergeSharedLog(LoggingContext& ctx);

// After a commit of this station: its record and the header on disk.
void ShareCommitted(LoggingContext& ctx, const std::string& record, const std::string& header);
// After an edit wrote records in place: the places of the log that changed.
// Other stations' records are never written to this station's file.
std::vector<std::pair<int, std::string>> ShareOwnRecords(LoggingContext& ctx,
                                                         const std::vector<int>& places);
void ShareEdited(LoggingContext& ctx, const std::vector<int>& places);

// The station that logged the QSO at this place of the log; ' ' for this one.
char ShareStationAt(const LoggingContext& ctx, int place);
// The place of this station's QSO number in the log; 0 when there is none.
int SharePlaceOf(const LoggingContext& ctx, int number);

// Hands this station's QSOs written since the last time to the line; the
// loop calls it once a commit is over.
void ShareFlush(LoggingContext& ctx);

// Takes what the line brought; merges and redraws when the screen is at a
// point where the log may change under it (the callsign field, no edit).
void SharePoll(LoggingContext& ctx);
// The status line's marker: "shared log offline, 12 QSOs to send".
void ShareMarker(LoggingContext& ctx);

}  // namespace qz
