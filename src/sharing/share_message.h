#pragma once
// What one station tells the others about one of its QSOs: the record as its
// contest file holds it, with the station's letter, its QSO number and the
// revision (1 when logged, one more for every edit). Each QSO has a subject
// of its own in the contest's stream, which keeps only its latest revision.
#include <optional>
#include <string>

namespace qz {

// Number 0 is the head of the station's contest file: its header and station
// lines (twelve 54-character lines, one after the other in record), so that a
// replacement computer gets the whole file back.
struct SharedQso {
  char station = 'A';  // A to Z
  int number = 0;      // the station's QSO number, 1 to the QSO limit; 0 the head
  int revision = 1;
  std::string record;  // 54 characters; 12 x 54 for the head
};
inline constexpr int kHeadLines = 12;

// The contest name as a subject token and a stream name hold it: letters and
// digits upper-cased, anything else an underscore.
std::string ShareToken(const std::string& contest);
std::string ShareStream(const std::string& contest);
// Every QSO subject of the contest ("qz.NAME.>").
std::string ShareSubjects(const std::string& contest);
// The subject of one QSO ("qz.NAME.A.123").
std::string ShareSubject(const std::string& contest, char station, int number);
// Asked by a station taking a letter; answered by the station holding it.
std::string SharePresenceSubject(const std::string& contest, char station);
// The publish's id: the same QSO and revision is stored once however often sent.
std::string ShareMessageId(const SharedQso& q);

std::string EncodeSharedQso(const SharedQso& q);
// Nothing for bytes that are not a QSO message of this layout, or whose
// subject does not name the same station and number: everything received is
// untrusted.
std::optional<SharedQso> DecodeSharedQso(const std::string& subject, const std::string& data);

// A letter A to Z.
inline bool ValidStation(char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace qz
