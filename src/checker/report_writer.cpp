#include "checker/report_writer.h"

#include <system_error>
#include <utility>

#include "core/durable_file.h"

namespace qz::check {

ReportWriter::ReportWriter() {
  try {
    thread_ = std::thread([this] { run(); });
  } catch (const std::system_error&) {
    // No thread to be had (a process limit): the reports are written as
    // they are handed over instead.
    inPlace_ = true;
  }
}

ReportWriter::~ReportWriter() { finish(); }

void ReportWriter::write(ReportFile file) {
  if (inPlace_) {
    put(file);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    waiting_.push_back(std::move(file));
  }
  wake_.notify_one();
}

std::vector<ReportOutcome> ReportWriter::finish() {
  if (finished_) return {};
  finished_ = true;
  if (thread_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      closing_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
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
    put(file);
  }
}

void ReportWriter::put(const ReportFile& file) {
  ReportOutcome outcome{file.name, {}};
  if (!writeReport(file, outcome.error, FolderSync::byCaller) && outcome.error.empty())
    outcome.error = "Cannot write " + file.name;
  outcomes_.push_back(std::move(outcome));
}

}  // namespace qz::check
