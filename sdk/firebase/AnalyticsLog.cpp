// The analytics log file and in-memory record list.
#include "sdk/firebase/AnalyticsLog.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "runtime/core/Log.h"
#include "runtime/core/MainThread.h"
#include "runtime/core/Time.h"
#include "sdk/firebase/Settings.h"
#include "runtime/core/GlobalReset.h"

namespace sdk {

// Keeps analytics records in a bounded in-memory list and appends them as JSON lines to a file.
// Record builds the record and its text before taking mu_, then stores the one and passes the
// other to WriteLocked. That function opens the file through OpenLocked when the directory changes
// and rotates it when it would grow too big. Both Locked functions rely on the caller holding mu_.
std::string IsoTime(double unixSeconds) {
  auto whole = static_cast<std::time_t>(unixSeconds);
  // The fraction is cut, not rounded: 1.75 gives second 1 and 750 ms. The clamps keep three
  // digits, as a time of -0.5 would otherwise give -500.
  int ms = static_cast<int>((unixSeconds - static_cast<double>(whole)) * 1000);
  if (ms < 0) ms = 0;
  if (ms > 999) ms = 999;
  std::tm tm{};
  gmtime_r(&whole, &tm);
  char buf[40];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  char out[48];
  std::snprintf(out, sizeof out, "%s.%03dZ", buf, ms);
  return out;
}

AnalyticsLog& AnalyticsLog::Get() {
  static AnalyticsLog log;
  return log;
}
BW_RESET_GLOBAL("AnalyticsLog records", Values, [] { AnalyticsLog::Get().ClearRecords(); });

void AnalyticsLog::OpenLocked(const std::string& dir) {
  out_.close();
  openDir_ = dir;
  failed_ = false;
  path_.clear();
  bytes_ = 0;
  if (dir.empty()) return;
  path_ = (std::filesystem::path(dir) / kFileName).string();
  std::error_code ec;
  // What earlier runs wrote counts towards the size limit, because the file is opened for
  // appending.
  bytes_ = std::filesystem::exists(path_, ec) ? std::filesystem::file_size(path_, ec) : 0;
  if (ec) bytes_ = 0;
  out_.open(path_, std::ios::app | std::ios::binary);
  if (!out_) {
    failed_ = true;
    bw::ReportError("analytics log " + path_ + " cannot be written; events are kept in memory only");
  }
}

void AnalyticsLog::WriteLocked(const std::string& line, const std::string* dir) {
  if (dir && *dir != openDir_) OpenLocked(*dir);
  // After a failure nothing is tried again until another directory is passed in.
  if (path_.empty() || failed_) return;
  // Checked before writing, so a line is never split: at 4194200 bytes, a 200-byte line would pass
  // 4194304 and goes into the new file.
  if (bytes_ + line.size() > kMaxFileBytes) {
    out_.close();
    std::error_code ec;
    std::filesystem::rename(path_, (std::filesystem::path(openDir_) / "analytics_events.1.jsonl"), ec);
    // If the rename failed, the old file is still in place; appending keeps its content, and the
    // unchanged count makes the next record try again.
    out_.open(path_, ec ? (std::ios::app | std::ios::binary) : (std::ios::trunc | std::ios::binary));
    bytes_ = ec ? bytes_ : 0;
  }
  out_ << line;
  // Flushing each line brings a write error to light in the check below.
  out_.flush();
  if (!out_) {
    failed_ = true;
    bw::ReportError("analytics log " + path_ + " cannot be written; events are kept in memory only");
    return;
  }
  bytes_ += line.size();
}

void AnalyticsLog::Record(const std::string& service, const std::string& name, const nlohmann::json& params) {
  AnalyticsRecord r;
  r.service = service;
  r.name = name;
  r.params = params.is_object() ? params : nlohmann::json::object();
  r.frame = bw::MainThread::IsMainThread() ? static_cast<int64_t>(bw::Time::frameCount()) : -1;
  r.time = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  nlohmann::json line = {{"time", IsoTime(r.time)}, {"service", r.service}, {"name", r.name}, {"params", r.params}};
  // Invalid UTF-8 from a caller must not throw: replace it in the file.
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::string dir;
  bool main = bw::MainThread::IsMainThread();
  if (main) dir = firebase::Settings::dataDirectory();
  std::lock_guard lk(mu_);
  records_.push_back(std::move(r));
  if (records_.size() > kMaxMemoryRecords) records_.pop_front();
  WriteLocked(text, main ? &dir : nullptr);
}

std::vector<AnalyticsRecord> AnalyticsLog::Records() const {
  std::lock_guard lk(mu_);
  return {records_.begin(), records_.end()};
}

void AnalyticsLog::ClearRecords() {
  std::lock_guard lk(mu_);
  records_.clear();
}

std::string AnalyticsLog::FilePath() const {
  std::lock_guard lk(mu_);
  return path_;
}

}  // namespace sdk
