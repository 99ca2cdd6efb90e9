// The operator file NAME.OPR: the logger's current operator and list of
// changes, and the post-contest program's operator table.
#include "checker/entry_file.h"
#include "core/operator_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = qz::fuzz::bytesOf(data, size);
  const std::string path = qz::fuzz::inputFile("FUZZ.OPR", bytes);
  qz::readLastOperator(path);
  qz::readOperatorChanges(path);
  qz::check::operatorTable(bytes);
  qz::check::operatorCalls(bytes);
  return 0;
}
