/*
 * Turns a committed QSO into fixed-width text and formats its date, time and number for storage
 * and display. The functions keep no state; the one order to respect is that the stamp must be in
 * the entry before the record is built from it. QSO number and points are cut to their field
 * widths here, before they are placed in the record.
 */
#include "scoring/log_record.h"

#include <cstdio>

#include "core/qso_record.h"

namespace qz {
namespace {

std::string twoDigits(long v) {
  // The double modulo keeps negative values within 00 to 99: 2024 gives 24 and -1 gives 99.
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02ld", ((v % 100) + 100) % 100);
  return buf;
}

}  // namespace

QsoStamp QsoStampOf(bool realTime, const Date& today, double timeOfDay, const std::string& logDate,
                    int hour, int minute) {
  QsoStamp s;
  if (realTime) {
    long secs = static_cast<long>(timeOfDay);
    s.date = twoDigits(today.day) + twoDigits(today.month) + twoDigits(today.year);
    s.time = twoDigits(secs / 3600) + twoDigits(secs / 60 % 60) + twoDigits(secs % 60);
  } else {
    std::string d = logDate;
    // Padding to eight first keeps substr from throwing on a short or empty date.
    d.resize(8, ' ');
    s.date = d.substr(0, 2) + d.substr(3, 2) + d.substr(6, 2);
    s.time = twoDigits(hour) + twoDigits(minute) + "00";
  }
  return s;
}

std::string QsoNumberField(int qso) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d", qso < 0 ? 0 : qso % 10000);
  return buf;
}

std::string QsoNumberShown(std::string_view record, int qso) {
  std::string field(fieldOf(record, rec::QsoNumber));
  field.resize(4, ' ');
  // Record 12345 with field 2345 shows 12345; with a differing field the stored characters win.
  if (qso >= 10000 && field == QsoNumberField(qso)) return std::to_string(qso);
  return field;
}

std::string BuildQsoRecord(const QsoEntry& e, int qsoNumber, int points, bool dupe, bool newMult) {
  std::string r(kRecordLength, ' ');
  setField(r, rec::Call, e.call);
  setField(r, rec::Date, e.date);
  setField(r, rec::Time, e.time);
  setField(r, rec::QsoNumber, QsoNumberField(qsoNumber));
  setField(r, rec::Mode, e.mode == 2 ? "1" : "0");
  setField(r, rec::RstSent, e.rstSent);
  setField(r, rec::RstRcvd, e.rstRcvd);  // a two-digit SSB report keeps its trailing blank
  setField(r, rec::Serial, e.serial);
  if (dupe) setField(r, rec::Dupe, "D");
  if (newMult) setField(r, rec::Mult, "M");
  setField(r, rec::Band, std::string(1, static_cast<char>('0' + e.band)));
  setField(r, rec::Iota, e.iota);
  int p = points > 99 ? 99 : (points < 0 ? 0 : points);
  setField(r, rec::Points, twoDigits(p));
  return r;
}

}  // namespace qz
