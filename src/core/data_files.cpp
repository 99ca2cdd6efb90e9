/*
 * Both functions probe the same folders anew on each call and keep no state; a folder or path that
 * gives an error counts as holding nothing.
 */
#include "core/data_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace qz {
namespace {

// The error_code overload returns false instead of throwing when the path is missing or cannot be
// examined.
bool isFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::string dataFilePath(const std::string& name) {
  // Only bare names are looked for: a separator or ".." would reach outside the folders.
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
    return name;
  if (isFile(name)) return name;
  for (const char* folder : {QZ_DATA_DIR, QZ_INSTALL_DATA_DIR}) {
    std::filesystem::path candidate = std::filesystem::path(folder) / name;
    if (isFile(candidate)) return candidate.string();
  }
  return name;
}

std::vector<std::string> dataFileNames(const std::string& extension) {
  auto upper = [](std::string text) {
    for (char& c : text)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
  };
  const std::string wanted = upper(extension);
  std::vector<std::string> names;
  for (const char* folder : {".", QZ_DATA_DIR, QZ_INSTALL_DATA_DIR}) {
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error), end;
    // A folder that cannot be opened leaves error set, so the loop is skipped and the next folder
    // is tried.
    for (; !error && it != end; it.increment(error)) {
      const std::string name = it->path().filename().string();
      // A name must be longer than the suffix: ".qz" alone is skipped for ".QZ", and the substr
      // below cannot start before 0.
      if (name.size() <= wanted.size() || !isFile(it->path())) continue;
      if (upper(name.substr(name.size() - wanted.size())) != wanted) continue;
      names.push_back(name.substr(0, name.size() - wanted.size()));
    }
  }
  // unique drops only neighbouring duplicates, so the sort has to come first.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace qz
