#pragma once
// What the fuzz targets share. Each target is one file, NAME_fuzz.cpp, whose
// LLVMFuzzerTestOneInput hands the bytes to one reader the way the programs
// do; a crash, a sanitizer report or a hang is the finding. Readers that take
// a path get the bytes as a file in the target's own temporary folder.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/test_host.h"

namespace qz::fuzz {

inline std::string_view bytesOf(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The target's own folder: made on first use, removed at exit.
const std::filesystem::path& inputFolder();
// Writes the bytes to name in that folder and returns the file's path.
std::string inputFile(const std::string& name, std::string_view bytes);

// The input split at LF, a CR before it dropped, as the text readers split files.
std::vector<std::string> linesOf(std::string_view bytes);

// Takes the first byte of an input as a small choice (0 when there is none).
unsigned takeChoice(std::string_view& bytes);

// A test host with keys queued for prompts a reader may show: the reader is
// fed until the keys run out (test::ScriptExhausted), which ends the input.
struct PromptHost : test::TestHost {
  explicit PromptHost(const std::string& keys = "\r\x1b\r\x1b ");
};

}  // namespace qz::fuzz
