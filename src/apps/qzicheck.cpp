// The post-contest program. The entry of a log shared between stations is
// merged from the contest file and the other stations' mirror files.
#include "checker/check_log.h"
#include "checker/checker_main.h"
#include "sharing/merge.h"

int main(int argc, char** argv) {
  qz::check::setEntryMerge(qz::MergedEntry);
  return qz::check::qzicheckMain(argc, argv);
}
