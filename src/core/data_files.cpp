#include "core/data_files.h"

#include <algorithm>
#include <cstdlib>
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

// The user's data folder as the XDG rules place it; none without a home.
std::string userDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/qziota";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/share/qziota";
  return "";
}

// share/qziota beside the folder of the running program, when there is one.
std::string installedDataFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || program.empty()) return "";
  const std::filesystem::path folder = program.parent_path().parent_path() / "share" / "qziota";
  return std::filesystem::is_directory(folder, error) ? folder.string() : "";
}

}  // namespace

std::vector<std::string> dataFolders() {
  std::vector<std::string> folders;
  if (std::string user = userDataFolder(); !user.empty()) folders.push_back(user);
  // An installed program never reaches into the tree it was built from.
  if (std::string installed = installedDataFolder(); !installed.empty())
    folders.push_back(installed);
  else
    folders.push_back(QZ_DATA_DIR);
  return folders;
}

std::string dataFilePath(const std::string& name) {
  // Only bare names are looked for: a separator or ".." would reach outside the folders.
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
    return name;
  if (isFile(name)) return name;
  for (const std::string& folder : dataFolders()) {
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
  std::vector<std::string> folders = dataFolders();
  folders.insert(folders.begin(), ".");
  for (const std::string& folder : folders) {
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error), end;
    for (; !error && it != end; it.increment(error)) {
      const std::string name = it->path().filename().string();
      if (name.size() <= wanted.size() || !isFile(it->path())) continue;
      if (upper(name.substr(name.size() - wanted.size())) != wanted) continue;
      names.push_back(name.substr(0, name.size() - wanted.size()));
    }
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace qz
