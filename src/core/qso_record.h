#pragma once
// The QSO record: 54 characters, one line of the contest file (line 12 + n is
// QSO n). Fields are held as the text they are stored as and compared as text.
#include <string>
#include <string_view>

namespace qz {

inline constexpr int kRecordLength = 54;      // characters of every line
inline constexpr int kRecordBytes = 56;       // with CR LF: one random-access record
inline constexpr int kStationLines = 11;      // lines 2 to 12
inline constexpr int kFirstQsoLine = 13;
inline constexpr int kQsoLimit = 11000;
inline constexpr int kContestType = 16;

// Columns counted from 1, as the record layout is always described.
struct Field {
  int column;
  int width;
};

namespace rec {
inline constexpr Field Mode{1, 1};       // "0" CW, "1" SSB
inline constexpr Field Band{2, 1};       // "1" 10 m .. "5" 80 m
inline constexpr Field Call{3, 12};      // left-aligned, blank-padded
inline constexpr Field Date{15, 6};      // DDMMYY
inline constexpr Field Time{21, 6};      // HHMMSS
inline constexpr Field RstSent{27, 3};   // "599", or "59 " on SSB
inline constexpr Field RstRcvd{30, 3};
inline constexpr Field Serial{33, 4};    // zero-filled
inline constexpr Field Iota{37, 5};      // "EU005" or five blanks
inline constexpr Field Dupe{44, 1};      // "D" or blank
inline constexpr Field Mult{45, 1};      // "M" or blank
inline constexpr Field QsoNumber{47, 4}; // zero-filled; also the serial sent
inline constexpr Field Points{53, 2};    // zero-filled, at most 99
}  // namespace rec

// The text of a field of a record (shorter records give what is there).
inline std::string_view fieldOf(std::string_view record, Field f) {
  if (static_cast<int>(record.size()) < f.column) return {};
  return record.substr(static_cast<size_t>(f.column - 1), static_cast<size_t>(f.width));
}

// Overwrites a field of a 54-character record, cutting or blank-padding the value.
inline void setField(std::string& record, Field f, std::string_view value) {
  if (static_cast<int>(record.size()) < kRecordLength) record.resize(kRecordLength, ' ');
  std::string v(value.substr(0, static_cast<size_t>(f.width)));
  v.resize(static_cast<size_t>(f.width), ' ');
  record.replace(static_cast<size_t>(f.column - 1), static_cast<size_t>(f.width), v);
}

}  // namespace qz
