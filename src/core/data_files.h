#pragma once
// Where the shipped files (IOTA.REF, DXCC.CTY, the message and help texts)
// are found: an operator's own copy in the current directory wins, otherwise
// the data folder of the build serves, then the installed one.
#include <string>

namespace qz {

// The path to open for a shipped file's bare name. When no copy exists
// anywhere the name itself comes back, so opening it fails as a missing file.
std::string dataFilePath(const std::string& name);

}  // namespace qz
