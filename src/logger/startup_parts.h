#pragma once
// The logger's own implementations of the parts a run is built from: the QSO
// load, the operator file and the header rewrite at the end of a run.
#include <functional>
#include <string>

#include "core/data_files.h"
#include "logger/startup.h"

namespace qz {

// dataFile finds the shipped files (IOTA.REF, DXCC.CTY, IOTA.MSG, IOTAEND.MSG)
// for their bare names; by default the current directory, then the data folders.
StartupParts StandardStartupParts(
    std::function<std::string(const std::string&)> dataFile = dataFilePath);

}  // namespace qz
