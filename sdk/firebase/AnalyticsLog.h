// The durable log of every analytics record the game sends, whatever the service
// (Firebase, GameAnalytics, SolarEngine): one JSON object a line,
//   {"time": "2024-05-01T13:45:00.123Z", "service": "firebase", "name": "LEVEL COMPLETE", "params": {}}
// in analytics_events.jsonl of the data directory, plus an in-memory list with the
// frame of each record for the control protocol's `events` request.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace sdk {

struct AnalyticsRecord {
  std::string service;  // "firebase", "gameanalytics", "solarengine", ...
  std::string name;     // as the game sent it
  nlohmann::json params = nlohmann::json::object();
  int64_t frame = -1;   // frame number when recorded; -1 off the main thread
  double time = 0;      // wall clock, seconds since the Unix epoch
};

class AnalyticsLog {
 public:
  static AnalyticsLog& Get();

  // Appends a record; safe from any thread. The file follows the data directory
  // (sdk::firebase::Settings::dataDirectory, looked up on the main thread; records
  // from other threads go where the last one went). When the file cannot be written,
  // one error line says so and records are kept in memory only.
  void Record(const std::string& service, const std::string& name, const nlohmann::json& params);
  // Records so far (the newest kMaxMemoryRecords), oldest first.
  std::vector<AnalyticsRecord> Records() const;
  // Drops the in-memory list (the file stays).
  void ClearRecords();

  // The file the last record went to; empty when nothing is written to disk.
  std::string FilePath() const;

  static constexpr size_t kMaxMemoryRecords = 10000;
  // When the file passes this size it is moved to analytics_events.1.jsonl (replacing
  // the older one), so the log never fills the player's storage.
  static constexpr uint64_t kMaxFileBytes = 4u << 20;
  static constexpr const char* kFileName = "analytics_events.jsonl";

 private:
  AnalyticsLog() = default;
  void OpenLocked(const std::string& dir);
  // `dir`: the directory to write to now; null keeps the open one.
  void WriteLocked(const std::string& line, const std::string* dir);

  mutable std::mutex mu_;
  std::deque<AnalyticsRecord> records_;
  std::string openDir_;  // directory the stream belongs to
  std::string path_;
  std::ofstream out_;
  uint64_t bytes_ = 0;
  bool failed_ = false;  // writing to openDir_ failed; reported once
};

// UTC ISO-8601 with milliseconds.
std::string IsoTime(double unixSeconds);

namespace firebase {
using sdk::AnalyticsLog;
using sdk::AnalyticsRecord;
}  // namespace firebase

}  // namespace sdk
