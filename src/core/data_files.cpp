#include "core/data_files.h"

#include <filesystem>
#include <system_error>

namespace qz {
namespace {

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

}  // namespace qz
