/*
 * Builds contest files in memory as lines of 54 characters and CR LF, so that tests can reach a
 * line by a multiple of 56 bytes. A header and eleven station lines come before the records, which
 * puts record n at (11 + n) x 56. linesOf goes the other way and splits file bytes into lines.
 */
#include "checker_fixture.h"

#include <cstdio>

#include "checker/report_text.h"

namespace qz::check::test {

std::string Qso::record() const {
  char num[8];
  std::snprintf(num, sizeof num, "%04d", number % 10000);
  // The widths add up to 54 only if serial has four characters and points two, since neither is
  // padded here.
  std::string r = std::string(1, mode) + band + padRight(call, 12) + date + time + padRight(rstSent, 3) +
                  padRight(rstRcvd, 3) + serial + padRight(iota, 5) + "  " + dupe + mult + " " + num + "  " +
                  points;
  return r;
}

std::string contestBytes(const std::vector<std::string>& records, const std::string& call,
                         const std::string& category, const std::string& line11, const std::string& singleMulti) {
  std::string out = padRight("  16         0         0         0     0         V1.00", 54) + "\r\n";
  std::vector<std::string> station = {call, "Op Name", "Addr 1", "", "Addr 3", "Addr 4", "Addr 5",
                                      category, "EU005", line11, singleMulti};
  for (const std::string& s : station) out += padRight(s, 54) + "\r\n";
  for (const std::string& r : records) out += r + "\r\n";
  return out;
}

std::vector<std::string> manyRecords(int n) {
  std::vector<std::string> records;
  for (int i = 1; i <= n; ++i) {
    Qso q;
    // Bands run from '1' to '5': record 1 is on '2' and record 5 on '1'.
    q.band = static_cast<char>('1' + i % 5);
    q.mode = i % 3 == 0 ? '1' : '0';
    q.call = "K" + std::to_string(i) + "AB";
    q.time = (i / 60 % 24 < 10 ? "0" : "") + std::to_string(i / 60 % 24) + "0000";
    q.number = i;
    // Zeros fill the reference to three digits, so record 7 has EU007 and record 1001 has EU001.
    if (i % 7 == 0) {
      q.iota = "EU" + std::string(i % 1000 < 100 ? "0" : "") + std::string(i % 1000 < 10 ? "0" : "") +
               std::to_string(i % 1000);
      q.mult = 'M';
    }
    if (i % 11 == 0) q.dupe = 'D';
    records.push_back(q.record());
  }
  return records;
}

std::vector<std::string> linesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  return lines;
}

}  // namespace qz::check::test
