#pragma once
// Building the 54-character record of a committed QSO from the entry and the
// scoring results.
#include <string>
#include <string_view>

#include "platform/host.h"

namespace qz {

// The entry as the logging loop hands it over at the commit.
struct QsoEntry {
  std::string call;
  int band = 0;         // 1 to 5
  int mode = 1;         // 1 CW, 2 SSB
  std::string date;     // DDMMYY
  std::string time;     // HHMMSS
  std::string rstSent;  // "599", or "59" on SSB
  std::string rstRcvd;
  std::string serial;  // four digits
  std::string iota;    // five characters, or empty / blank
  bool dupe = false;
  bool newMult = false;
  std::string countryKey;  // of the worked station, for the points
};

struct QsoStamp {
  std::string date;  // DDMMYY
  std::string time;  // HHMMSS
};

// Real-time logging takes the system date and time; otherwise the log date
// typed at start-up (dd-mm-yy) and the hour and minute typed for this QSO.
QsoStamp QsoStampOf(bool realTime, const Date& today, double timeOfDay, const std::string& logDate,
                    int hour, int minute);

// The QSO number as its four-digit field holds it. Numbers from 10000 on keep
// their last four digits; the record's position in the file stays the key.
std::string QsoNumberField(int qso);

// The QSO number a screen shows for record qso: the field's four digits, or
// from 10000 on the whole number, when the field holds its last four digits.
std::string QsoNumberShown(std::string_view record, int qso);

// The record: points capped at 99 (and at 0 below), "D" and "M" as given.
std::string BuildQsoRecord(const QsoEntry& entry, int qsoNumber, int points, bool dupe,
                           bool newMult);

}  // namespace qz
