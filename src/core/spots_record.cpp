/*
 * Locates the spots note, appends lines to it and tests it for text, with no state kept between
 * calls.
 */
#include "core/spots_record.h"

#include <fstream>

#include "core/contest_file.h"
#include "core/durable_file.h"

namespace qz {

std::string SpotsRecordPath(const std::string& contestFilePath, const std::string& contest) {
  const std::string& p = contestFilePath;
  const std::string base = p.size() >= 4 && (p.ends_with(".ALL") || p.ends_with(".all"))
                               ? p.substr(0, p.size() - 4)
                               : contest;
  FileByName found = findIgnoringCase(base + kSpotsRecordExtension);
  // Two files whose names differ only by case count as ambiguous, so the default name is used.
  return found.exists && !found.ambiguous() ? found.path : base + kSpotsRecordExtension;
}

bool RecordSpotsTaken(const std::string& path, const std::string& line, std::string& error) {
  return appendDurably(path, line + "\r\n", error);
}

bool SpotsWereTaken(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  // A missing file fails the first read and gives false. Binary mode leaves the CR in.
  while (std::getline(in, line))
    if (line.find_first_not_of(" \r") != std::string::npos) return true;
  return false;
}

}  // namespace qz
