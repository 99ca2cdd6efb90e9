#pragma once
// The logger's own implementations of the parts a run is built from: the QSO
// load, the operator file and the header rewrite at the end of a run.
#include "logger/startup.h"

namespace qz {

StartupParts StandardStartupParts();

}  // namespace qz
