// Batch upload of analytics events with a durable outbox.
#include "sdk/firebase/AnalyticsUploader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <cstdio>
#include <random>

#include "runtime/core/Log.h"
#include "runtime/core/WholeFile.h"
#include "runtime/core/OutsideFile.h"
#include "runtime/net/Url.h"
#include "runtime/platform/Platform.h"
#include "sdk/firebase/OutboxLine.h"
#include "sdk/firebase/Settings.h"
#include "runtime/core/GlobalReset.h"

namespace sdk::firebase {
namespace {
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Queues events in memory and in an outbox file, and posts them in batches from a background
// thread. The first Enqueue calls StartLocked, which reads the settings, loads the earlier outbox
// and starts Run if there is a URL. Enqueue then adds to queue_ and wakes Run, which removes
// events and rewrites the outbox once the server has accepted or finally refused them. State
// shared with the thread is guarded by mu_, which is let go during the request. Waits use the
// steady clock, while event timestamps use the system clock.
Clock::duration Seconds(double s) { return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s)); }

int64_t NowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string Dump(const nlohmann::json& j) {
  // Invalid UTF-8 is replaced because dump would otherwise throw, and an exception leaving Run
  // would end the process.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string NewInstanceId() {
  std::random_device rd;
  std::string id;
  const char* hex = "0123456789abcdef";
  for (int i = 0; i < 32; ++i) id += hex[rd() % 16];
  return id;
}

// A random 128-bit id as 32 hex digits: unique without any counter that a restart, a
// cleared queue or a second device could repeat.
std::string NewEventId() {
  static std::mt19937_64 gen{[] {
    std::random_device rd;
    return (static_cast<uint64_t>(rd()) << 32) ^ rd();
  }()};
  static std::mutex mu;
  // The generator is shared and changes with each draw, so concurrent callers must take turns.
  std::lock_guard lk(mu);
  char buf[33];
  std::snprintf(buf, sizeof buf, "%016llx%016llx", static_cast<unsigned long long>(gen()),
                static_cast<unsigned long long>(gen()));
  return buf;
}

// The batch's id follows from its events' ids (FNV-1a, 64 bits): the same events sent
// again, after a late answer or a restart, go out under the same batch id.
std::string BatchIdOf(const nlohmann::json& events) {
  uint64_t h = 1469598103934665603ull;
  for (auto& e : events) {
    for (unsigned char c : e.value("event_id", std::string())) h = (h ^ c) * 1099511628211ull;
    // The separator keeps id boundaries in the hash: "ab" and "c" feed in different bytes than "a"
    // and "bc".
    h = (h ^ ',') * 1099511628211ull;
  }
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

bool HasEventId(const nlohmann::json& e) {
  auto it = e.find("event_id");
  // The type is tested first because get<std::string> throws on a value that is not a string.
  return it != e.end() && it->is_string() && !it->get<std::string>().empty();
}

bool IsHex32(const std::string& s) {
  return s.size() == 32 && std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}
}  // namespace

AnalyticsUploader& AnalyticsUploader::Get() {
  static AnalyticsUploader uploader;
  return uploader;
}

void AnalyticsUploader::SetOptions(const UploaderOptions& options) {
  std::lock_guard lk(mu_);
  options_ = options;
  // Run reads queue_[count - 1], so a batch must hold at least one event: 0 becomes 1, and 100
  // becomes 25.
  options_.batchSize = std::clamp<size_t>(options_.batchSize, 1, 25);
  options_.maxQueued = std::max<size_t>(options_.maxQueued, 1);
  // Wakes Run so that it works out its current wait again with the new options.
  cv_.notify_all();
}

void AnalyticsUploader::SetUserProperty(const std::string& name, const std::string& value) {
  std::lock_guard lk(mu_);
  if (value.empty()) userProperties_.erase(name);
  else userProperties_[name] = value;
}

void AnalyticsUploader::LoadLocked() {
  if (dir_.empty()) return;
  // The app instance id: random, kept so the service sees one installation.
  fs::path idPath = fs::path(dir_) / kInstanceIdFile;
  {
    std::string text, ignored;
    if (std::error_code ec; fs::exists(idPath, ec) && bw::ReadRegularFile(idPath.string(), &text, &ignored, 4096)) {
      std::string id = text.substr(0, text.find_first_of(" \t\r\n"));
      // Any other content leaves instanceId_ empty, and a fresh id then replaces the file below.
      if (IsHex32(id)) instanceId_ = id;
    }
  }
  if (instanceId_.empty()) {
    instanceId_ = NewInstanceId();
    std::string error;
    // Unsaved, the next run is counted as another installation.
    if (!bw::WriteWholeFile(idPath.string(), instanceId_ + "\n", &error)) bw::Debug::LogError("[Analytics] " + error);
  }
  const fs::path outbox = fs::path(dir_) / kOutboxFile;
  std::string text, err;
  // No outbox is the normal state of a first run, so nothing is reported.
  if (std::error_code ec; !fs::exists(outbox, ec)) return;
  if (!bw::ReadRegularFile(outbox.string(), &text, &err)) {
    bw::ReportError("analytics upload queue not read: " + err);
    return;
  }
  // Event times are in microseconds: 72 hours become 259200000000, taken off the present time to
  // get the oldest one accepted.
  int64_t oldest = NowMicros() - static_cast<int64_t>(options_.maxAgeHours * 3600e6);
  size_t bad = 0, stale = 0, unnamed = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    // A last line without a newline is still read; at then lands past the end and stops the loop.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (line.empty()) continue;
    nlohmann::json e;
    switch (ReadOutboxLine(line, oldest, &e)) {
      // Here continue moves on to the next line of the file, whereas the break for an event only
      // leaves the switch.
      case OutboxLineKind::Unreadable: ++bad; continue;
      case OutboxLineKind::Stale: ++stale; continue;
      case OutboxLineKind::Event: break;
    }
    // A queue written before events had ids: they get theirs now, kept on disk below.
    if (!HasEventId(e)) {
      e["event_id"] = NewEventId();
      line = Dump(e);
      ++unnamed;
    }
    queue_.push_back({nextSeq_++, std::move(e), line + "\n"});
  }
  while (queue_.size() > options_.maxQueued) queue_.pop_front();
  if (bad) bw::Debug::LogWarning("[Analytics] " + std::to_string(bad) + " unreadable lines in the upload queue were dropped");
  if (stale) bw::Debug::LogWarning("[Analytics] " + std::to_string(stale) + " queued events older than the service accepts were dropped");
  // New ids must reach the disk before anything is sent. Otherwise a restart would give the same
  // events other ids, and the receiver could not spot the copies.
  if (bad || stale || unnamed) RewriteLocked();
  oldest_ = Clock::now();
}

void AnalyticsUploader::StartLocked() {
  if (started_) return;
  started_ = true;
  dir_ = Settings::dataDirectory();
  url_ = Settings::analyticsUrl();
  LoadLocked();
  // Still empty only when there is no data directory; this id then lives in memory alone.
  if (instanceId_.empty()) instanceId_ = NewInstanceId();
  if (!url_.empty()) {
    stopping_ = false;
    thread_ = std::thread([this] { Run(); });
  }
}

void AnalyticsUploader::AppendLocked(const Item& item) {
  if (dir_.empty()) return;
  fs::path path = fs::path(dir_) / kOutboxFile;
  std::ofstream out(path, std::ios::app | std::ios::binary);
  out << item.line;
  out.flush();
  // A failed open, write or flush all leave the stream in a failed state, so one test covers them.
  if (!out && !outboxFailed_) {
    // Still sent while the game runs; only a restart before that would lose them.
    bw::ReportError("analytics upload queue " + path.string() + " cannot be written; unsent events will not survive a restart");
    outboxFailed_ = true;
  } else if (out) {
    outboxFailed_ = false;
  }
}

void AnalyticsUploader::RewriteLocked() {
  if (dir_.empty()) return;
  fs::path path = fs::path(dir_) / kOutboxFile;
  std::string all;
  // The stored lines are joined as they are, without serialising again; an empty queue gives an
  // empty file.
  for (auto& it : queue_) all += it.line;
  std::string error;
  if (!bw::WriteWholeFile(path.string(), all, &error)) {
    if (!outboxFailed_) bw::ReportError("analytics upload queue: " + error);
    outboxFailed_ = true;
    return;
  }
  outboxFailed_ = false;
}

void AnalyticsUploader::Enqueue(nlohmann::json event) {
  std::lock_guard lk(mu_);
  // Must come before the URL test, since url_ is filled in here. Directory and URL then stay as
  // read until Reset.
  StartLocked();
  if (url_.empty()) return;
  if (!event.contains("timestamp_micros")) event["timestamp_micros"] = NowMicros();
  // Given once, stored with the event in the queue and sent with every attempt.
  if (!HasEventId(event)) event["event_id"] = NewEventId();
  // The gathering time runs from the first event of an empty queue; later events do not extend it.
  if (queue_.empty()) oldest_ = Clock::now();
  Item item{nextSeq_++, std::move(event), ""};
  item.line = Dump(item.event) + "\n";
  queue_.push_back(item);
  if (queue_.size() > options_.maxQueued) {
    while (queue_.size() > options_.maxQueued) queue_.pop_front();
    if (!overflowReported_) {
      bw::Debug::LogWarning("[Analytics] upload queue full (" + std::to_string(options_.maxQueued) +
                            " events); the oldest are dropped");
      overflowReported_ = true;
    }
    // Appending would leave the dropped events at the head of the file, to be loaded again after a
    // restart, so the whole file is written anew.
    RewriteLocked();
  } else {
    AppendLocked(item);
  }
  cv_.notify_all();
}

std::string AnalyticsUploader::BodyLocked(size_t count) const {
  nlohmann::json props = nlohmann::json::object();
  // Properties are taken as they stand at sending time, so a queued event goes out with values set
  // after it was logged.
  for (auto& [k, v] : userProperties_) props[k] = {{"value", v}};
  nlohmann::json events = nlohmann::json::array();
  for (size_t i = 0; i < count; ++i) events.push_back(queue_[i].event);
  // Has to be computed before events is moved into the body.
  std::string batchId = BatchIdOf(events);
  nlohmann::json body = {{"app_instance_id", instanceId_}, {"batch_id", batchId}, {"events", std::move(events)}};
  if (!props.empty()) body["user_properties"] = std::move(props);
  return Dump(body);
}

void AnalyticsUploader::Run() {
  bw::HttpCancel cancel;
  std::unique_lock lk(mu_);
  // Points at a local of this thread. It is set and cleared under mu_, so Stop cannot reach it
  // after Run has returned.
  cancel_ = &cancel;
  while (!stopping_) {
    if (queue_.empty()) {
      // After each wait the loop starts over and tests everything again, which also covers
      // spurious wake-ups and Stop.
      cv_.wait(lk);
      continue;
    }
    auto now = Clock::now();
    if (now < nextAttempt_) {
      cv_.wait_until(lk, nextAttempt_);
      continue;
    }
    auto ready = oldest_ + Seconds(options_.gatherSeconds);
    // A full batch goes at once; a smaller one waits until gatherSeconds have passed since
    // oldest_.
    if (queue_.size() < options_.batchSize && now < ready) {
      cv_.wait_until(lk, ready);
      continue;
    }
    if (!bw::Platform::networkReachable()) {
      // Offline: the events wait in the outbox; the device is asked again each half second.
      cv_.wait_for(lk, std::chrono::milliseconds(500));
      continue;
    }
    size_t count = std::min(queue_.size(), options_.batchSize);
    // The batch is remembered by sequence number because Enqueue may drop events from the front
    // during the request. If 1 to 25 are sent and 1 to 3 overflow meanwhile, dropSent removes 4 to
    // 25; removing 25 by count would also lose 26 to 28.
    uint64_t lastSeq = queue_[count - 1].seq;
    std::string body = BodyLocked(count);
    std::string url = url_;
    sending_ = true;
    // The request can take many seconds, and holding the lock would block Enqueue on the game's
    // side. The body and URL were copied for this reason.
    lk.unlock();
    bw::HttpOptions o;
    o.totalTimeout = options_.requestSeconds;
    // The parts never exceed the whole: 30 seconds give 10 to connect and 20 to read, while 8 give
    // 8 for both.
    o.connectTimeout = std::min(10.0, o.totalTimeout);
    o.readTimeout = std::min(20.0, o.totalTimeout);
    o.maxBodyBytes = 64 * 1024;
    o.caCertFile = Settings::caCertFile();
    bw::HttpResponse r = bw::Http::Post(url, body, "application/json", o, &cancel);
    lk.lock();
    sending_ = false;
    // Whatever the answer was, the batch stays in the outbox and goes out again in a later run,
    // with the same event ids.
    if (stopping_) break;
    auto dropSent = [&] {
      while (!queue_.empty() && queue_.front().seq <= lastSeq) queue_.pop_front();
      RewriteLocked();
      oldest_ = Clock::now();
    };
    if (r.ok()) {
      failures_ = 0;
      // Lets the next overflow be reported again.
      overflowReported_ = false;
      dropSent();
    } else if (r.answered() && r.status >= 400 && r.status < 500 && r.status != 408 && r.status != 429) {
      // The server will never take this batch: keeping it would block every later one.
      bw::Debug::LogError("[Analytics] upload to " + bw::RedactUrl(url) + " refused with HTTP " +
                          std::to_string(r.status) + "; " + std::to_string(count) + " events dropped");
      dropSent();
    } else {
      // With the defaults the waits are 5, 10, 20, 40, 80, 160 and then 300 seconds. The cap on
      // the exponent keeps the power small however long the failures last.
      double wait = std::min(options_.maxBackoff, options_.firstBackoff * std::pow(2.0, std::min(failures_, 20)));
      if (r.status == 429) {
        std::string ra = r.Header("Retry-After");
        // Only a short run of digits is taken, so stod cannot throw; a date in this header is
        // ignored. On a first failure 120 gives a wait of 120 seconds, and 900 is cut to 300.
        if (!ra.empty() && std::all_of(ra.begin(), ra.end(), ::isdigit) && ra.size() < 7)
          wait = std::min(options_.maxBackoff, std::max(wait, std::stod(ra)));
      }
      ++failures_;
      nextAttempt_ = Clock::now() + Seconds(wait);
      bw::Debug::LogWarning("[Analytics] upload failed (" + (r.answered() ? "HTTP " + std::to_string(r.status) : r.error) +
                            "); retrying in " + std::to_string(static_cast<int>(wait)) + " s");
    }
    cv_.notify_all();
  }
  cancel_ = nullptr;
  cv_.notify_all();
}

size_t AnalyticsUploader::Pending() const {
  std::lock_guard lk(mu_);
  return queue_.size();
}

bool AnalyticsUploader::WaitUntilSent(double seconds) {
  std::unique_lock lk(mu_);
  // An empty queue is not enough: a request still in flight also keeps this waiting.
  return cv_.wait_for(lk, std::chrono::duration<double>(seconds), [this] { return queue_.empty() && !sending_; });
}

void AnalyticsUploader::Stop() {
  std::thread t;
  {
    std::lock_guard lk(mu_);
    stopping_ = true;
    if (cancel_) cancel_->Cancel();
    cv_.notify_all();
    // Moved out under the lock but joined outside it, because Run needs mu_ to finish. A second
    // Stop finds nothing to join.
    t = std::move(thread_);
  }
  if (t.joinable()) t.join();
}

void AnalyticsUploader::Reset() {
  // The thread must be gone before the fields it uses are cleared. The outbox is not touched, so
  // the next Enqueue loads it again.
  Stop();
  std::lock_guard lk(mu_);
  queue_.clear();
  userProperties_.clear();
  options_ = UploaderOptions{};
  dir_.clear();
  url_.clear();
  instanceId_.clear();
  started_ = stopping_ = sending_ = outboxFailed_ = false;
  failures_ = 0;
  nextAttempt_ = {};
  overflowReported_ = false;
}
BW_RESET_GLOBAL("AnalyticsUploader", Workers, [] { AnalyticsUploader::Get().Reset(); });

}  // namespace sdk::firebase
