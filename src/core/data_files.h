#pragma once
// Where the shipped files (IOTA.REF, DXCC.CTY, the message and help texts)
// are found: an operator's own copy in the current directory wins, otherwise
// the data folder of the build serves, then the installed one.
#include <string>
#include <vector>

namespace qz {

// The path to open for a shipped file's bare name. When no copy exists
// anywhere the name itself comes back, so opening it fails as a missing file.
std::string dataFilePath(const std::string& name);

// The bare names of the files ending in extension (".QZ", either case) in
// the current directory and the data folders, without the extension, each
// once, sorted.
std::vector<std::string> dataFileNames(const std::string& extension);

}  // namespace qz
