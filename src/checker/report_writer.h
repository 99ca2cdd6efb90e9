#pragma once
// Batch mode's writer: reports handed over are put on disk in that order on a
// thread of its own, so that the next report is built while the disk takes
// the last one. Only this thread writes; the reports' builders only read.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "checker/report_jobs.h"

namespace qz::check {

struct ReportOutcome {
  std::string name;
  std::string error;  // empty: written
};

class ReportWriter {
 public:
  ReportWriter();
  ~ReportWriter();
  ReportWriter(const ReportWriter&) = delete;
  ReportWriter& operator=(const ReportWriter&) = delete;

  void write(ReportFile file);
  // Waits for every report handed over, then syncs their folder once, so a
  // report is only called written once its rename is durable too. The
  // outcomes come in the order the reports were handed over.
  std::vector<ReportOutcome> finish();

 private:
  void run();
  void put(const ReportFile& file);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<ReportFile> waiting_;
  bool closing_ = false;
  std::vector<ReportOutcome> outcomes_;
  bool inPlace_ = false;  // no thread: each report written as it comes
  bool finished_ = false;
  std::thread thread_;
};

}  // namespace qz::check
