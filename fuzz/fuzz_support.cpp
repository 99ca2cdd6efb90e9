/*
 * Brings fuzz input into the shapes the readers take: a file on disk, split lines, or a leading
 * choice byte cut off the view. The folder path is kept in one variable for the whole process, so
 * later inputs of a target reuse the folder and overwrite files of the same name.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace qz::fuzz {

namespace {

std::filesystem::path folder;

void removeFolder() {
  // The error_code form keeps a failed removal at exit from throwing.
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

}  // namespace

const std::filesystem::path& inputFolder() {
  if (folder.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "qzfuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    // mkdtemp has replaced the X's in pattern in place, so the real name is known only now.
    folder = pattern;
    std::atexit(removeFolder);
  }
  return folder;
}

std::string inputFile(const std::string& name, std::string_view bytes) {
  const std::string path = (inputFolder() / name).string();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::abort();  // the harness itself failed: no finding to trust
  return path;
}

std::vector<std::string> linesOf(std::string_view bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  // A closing LF adds no empty line: "a\r\nb\n" gives "a" and "b".
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

unsigned takeChoice(std::string_view& bytes) {
  if (bytes.empty()) return 0;
  unsigned choice = static_cast<unsigned char>(bytes[0]);
  bytes.remove_prefix(1);
  return choice;
}

PromptHost::PromptHost(const std::string& keys) {
  type(keys);
  idlePollLimit = 10'000;
}

}  // namespace qz::fuzz
