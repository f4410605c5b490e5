// The runtime's debug log: an off switch for players, --verbose for developers, and a
// capture buffer the control protocol reads.
#pragma once

#include <fmt/format.h>

#include <string>
#include <vector>

namespace bw {

enum class LogLevel { Info, Warning, Error };

class Debug {
 public:
  // The game switches the log off at start-up; --verbose forces it back on.
  static void SetLogEnabled(bool enabled);
  static bool logEnabled();
  static void SetVerbose(bool verbose);

  static void Log(const std::string& line) { Write(LogLevel::Info, line); }
  static void LogWarning(const std::string& line) { Write(LogLevel::Warning, line); }
  static void LogError(const std::string& line) { Write(LogLevel::Error, line); }
  template <class... A>
  static void Logf(fmt::format_string<A...> f, A&&... a) { Log(fmt::format(f, std::forward<A>(a)...)); }
  template <class... A>
  static void LogErrorf(fmt::format_string<A...> f, A&&... a) { LogError(fmt::format(f, std::forward<A>(a)...)); }

  static void Write(LogLevel level, const std::string& line);
  // Lines written since the last call (capped at 10,000; the oldest go first).
  static std::vector<std::string> TakeCaptured();
};

// Errors that must reach the player or developer even with the debug log off
// (a moved-aside store, a content error): always printed to stderr.
void ReportError(const std::string& line);

}  // namespace bw
