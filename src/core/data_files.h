#pragma once
// Where the shipped files (IOTA.REF, DXCC.CTY, the message and help texts,
// the radio files) are found: an operator's own copy in the current
// directory wins, then the user's data folder ($XDG_DATA_HOME/qziota, by
// default ~/.local/share/qziota, where qziota-update-data writes), then the
// program's own tree: share/qziota beside the bin/ folder the program runs
// from, so an install under any prefix works when moved, or, for a program
// run from its build folder, the source tree's data folder.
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

// The folders searched after the current directory, in their order.
std::vector<std::string> dataFolders();

}  // namespace qz
