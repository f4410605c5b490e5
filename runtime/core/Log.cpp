// Debug log implementation: stderr output when enabled, capture buffer always.
#include "runtime/core/Log.h"

#include <cstdio>
#include <deque>
#include <mutex>

#include "runtime/core/GlobalReset.h"

namespace bw {
namespace {
// Guards the flags and the buffer below. It is not recursive, so code holding it must not call
// back into Debug or ReportError.
std::mutex g_mu;
bool g_enabled = true;
bool g_verbose = false;
std::deque<std::string> g_captured;
constexpr size_t kCaptureCap = 10000;
BW_RESET_GLOBAL("Debug log", Values, [] {
  std::lock_guard lk(g_mu);
  g_enabled = true;  // the loading screen switches it off; --verbose stays as the command line set it
  g_captured.clear();
});
}  // namespace

void Debug::SetLogEnabled(bool enabled) {
  std::lock_guard lk(g_mu);
  g_enabled = enabled;
}
bool Debug::logEnabled() {
  std::lock_guard lk(g_mu);
  // Verbose wins: after SetVerbose(true), SetLogEnabled(false) still leaves this true.
  return g_enabled || g_verbose;
}
void Debug::SetVerbose(bool verbose) {
  std::lock_guard lk(g_mu);
  g_verbose = verbose;
}

void Debug::Write(LogLevel level, const std::string& line) {
  std::lock_guard lk(g_mu);
  const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
  g_captured.push_back(prefix + line);
  // Each call adds one line, so dropping one is enough to keep the cap: the 10,001st line pushes
  // out the first.
  if (g_captured.size() > kCaptureCap) g_captured.pop_front();
  // Printed under the lock, so lines from several threads reach stderr in the order they were
  // captured.
  if (g_enabled || g_verbose) std::fprintf(stderr, "%s%s\n", prefix, line.c_str());
}

std::vector<std::string> Debug::TakeCaptured() {
  std::lock_guard lk(g_mu);
  std::vector<std::string> out(g_captured.begin(), g_captured.end());
  g_captured.clear();
  return out;
}

// Checks neither flag. The line is captured like a LogError line, but stderr shows it with a
// different prefix.
void ReportError(const std::string& line) {
  {
    std::lock_guard lk(g_mu);
    g_captured.push_back("error: " + line);
    if (g_captured.size() > kCaptureCap) g_captured.pop_front();
  }
  std::fprintf(stderr, "busway: %s\n", line.c_str());
}

}  // namespace bw
