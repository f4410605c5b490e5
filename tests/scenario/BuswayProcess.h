// Runs the real busway binary for scenario tests: a control session over pipes, or a
// whole run with its exit code and output. Every wait is bounded; the child is killed
// by its PID when a test gives up on it.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace scenario {

using json = nlohmann::json;

// A fresh, empty directory under the system's temp directory, removed at destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

struct RunResult {
  int exitCode = -1;  // -1 when killed or timed out
  bool timedOut = false;
  std::string out, err;
  std::vector<json> answers() const;  // stdout lines parsed as JSON
};

// Runs busway with `args` to completion (stdin from `input`), at most `timeoutSeconds`.
// `env` changes the child's environment: "NAME=value" sets, "-NAME" removes.
// `wrapper`, when given, is a command (searched in PATH) that runs busway: it gets
// busway's path and `args` after its own arguments.
RunResult RunBusway(const std::vector<std::string>& args, const std::string& input = "", double timeoutSeconds = 60,
              const std::vector<std::string>& env = {}, const std::vector<std::string>& wrapper = {});

// busway --headless --control with extra args; one request, one answer.
class ControlSession {
 public:
  explicit ControlSession(const std::vector<std::string>& extraArgs, double timeoutSeconds = 60);
  ~ControlSession();
  ControlSession(const ControlSession&) = delete;
  ControlSession& operator=(const ControlSession&) = delete;

  bool running() const { return pid_ > 0; }
  // Sends one line and reads the answer line; {"ok": false, "error": "<harness: ...>"}
  // when the process died or did not answer in time.
  json Send(const json& request);
  json SendLine(const std::string& line);
  // Sends quit (if still running) and waits for the exit code.
  int Quit();
  const std::string& stderrText() const { return err_; }

 private:
  bool ReadLine(std::string* line);
  void DrainStderr();
  int Wait();

  int pid_ = -1;
  int in_ = -1, out_ = -1, errFd_ = -1;
  double timeout_;
  std::string buffer_, err_;
};

}  // namespace scenario
