#include "checker/report_writer.h"

#include <utility>

#include "core/durable_file.h"

namespace qz::check {

ReportWriter::ReportWriter() : thread_([this] { run(); }) {}

ReportWriter::~ReportWriter() { finish(); }

void ReportWriter::write(ReportFile file) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    waiting_.push_back(std::move(file));
  }
  wake_.notify_one();
}

std::vector<ReportOutcome> ReportWriter::finish() {
  if (!thread_.joinable()) return {};
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
  }
  wake_.notify_one();
  thread_.join();
  // Every report sits in the contest's folder: one sync of it makes all the
  // renames durable.
  for (const ReportOutcome& outcome : outcomes_)
    if (outcome.error.empty()) {
      syncDirectoryOf(outcome.name);
      break;
    }
  return std::move(outcomes_);
}

void ReportWriter::run() {
  for (;;) {
    ReportFile file;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return closing_ || !waiting_.empty(); });
      if (waiting_.empty()) return;
      file = std::move(waiting_.front());
      waiting_.pop_front();
    }
    ReportOutcome outcome{file.name, {}};
    if (!writeReport(file, outcome.error, FolderSync::byCaller) && outcome.error.empty())
      outcome.error = "Cannot write " + file.name;
    outcomes_.push_back(std::move(outcome));
  }
}

}  // namespace qz::check
