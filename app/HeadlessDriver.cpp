// Headless frame loop and the request loops of --control and --script.
#include "app/HeadlessDriver.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "app/App.h"
#include "app/protocol/Protocol.h"
#include "runtime/core/Engine.h"
#include "runtime/render/RenderSystem.h"
#include "runtime/platform/Platform.h"

using namespace bw;

namespace app {
namespace {

std::atomic<bool> g_stop{false};
void OnSignal(int) { g_stop = true; }

class HeadlessSession : public Session {
 public:
  explicit HeadlessSession(double dt) : dt_(dt) {}
  double frameDt() const override { return dt_; }
  void RunFrames(long long n) override {
    for (long long i = 0; i < n && !g_stop; ++i) Engine::Get().Frame(dt_);
  }

 private:
  double dt_;
};

// Answers go to the real stdout; anything else the game prints there is sent to stderr,
// so a tool reading answers sees exactly one JSON line per request.
class AnswerChannel {
 public:
  AnswerChannel() {
    std::fflush(stdout);
    std::cout.flush();
    int fd = ::dup(STDOUT_FILENO);
    if (fd >= 0 && ::dup2(STDERR_FILENO, STDOUT_FILENO) >= 0) out_ = ::fdopen(fd, "w");
    if (!out_) out_ = stdout;
  }
  ~AnswerChannel() {
    if (out_ && out_ != stdout) std::fclose(out_);
  }
  // False when the reader has gone away.
  bool Write(const json& answer) {
    std::string line = answer.dump(-1, ' ', false, json::error_handler_t::replace);
    line += '\n';
    return std::fwrite(line.data(), 1, line.size(), out_) == line.size() && std::fflush(out_) == 0;
  }

 private:
  FILE* out_ = nullptr;
};

bool Blank(const std::string& line) { return line.find_first_not_of(" \t\r") == std::string::npos; }

int ControlLoop(Session& s) {
  AnswerChannel answers;
  std::string line;
  while (!g_stop && !s.quitRequested() && !Platform::quitRequested() && std::getline(std::cin, line)) {
    if (Blank(line)) continue;
    if (!answers.Write(Protocol::HandleLine(line, s))) break;
  }
  return 0;
}

int ScriptLoop(const std::string& file, Session& s) {
  std::ifstream in(file);
  if (!in) {
    std::fprintf(stderr, "busway: cannot read the script '%s'\n", file.c_str());
    return 1;
  }
  AnswerChannel answers;
  std::string line;
  int lineNo = 0;
  while (!g_stop && !s.quitRequested() && !Platform::quitRequested() && std::getline(in, line)) {
    ++lineNo;
    size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;  // blank lines and comments
    json answer = Protocol::HandleLine(line, s);
    answers.Write(answer);
    if (!answer.value("ok", false)) {
      std::fprintf(stderr, "busway: %s:%d: %s\n", file.c_str(), lineNo, answer.value("error", std::string("refused")).c_str());
      return 1;
    }
  }
  return 0;
}

// Without requests: run the game on the virtual clock, for --seconds or until a signal
// (then paced at real time, so it behaves like a game left running).
int PlainLoop(const Options& o, Session& s) {
  if (o.runSeconds) {
    s.RunFrames(static_cast<long long>(*o.runSeconds / o.frameDt + 0.5));
    return 0;
  }
  auto next = std::chrono::steady_clock::now();
  auto step = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(o.frameDt));
  while (!g_stop && !Platform::quitRequested()) {
    s.RunFrames(1);
    next += step;
    std::this_thread::sleep_until(next);
  }
  return 0;
}

}  // namespace

int RunHeadless(const Options& o) {
  // Without SA_RESTART, so a blocking read of the next request returns on Ctrl-C.
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  std::signal(SIGPIPE, SIG_IGN);  // a reader that goes away ends the loop, not the process

  if (!o.script.empty() && !std::ifstream(o.script)) {
    std::fprintf(stderr, "busway: cannot read the script '%s'\n", o.script.c_str());
    return 1;
  }
  // The null renderer, or with --offscreen real GL without a display (screenshots).
  WindowOptions wo;
  wo.width = o.windowWidth;
  wo.height = o.windowHeight;
  wo.headless = !o.offscreen;
  wo.offscreen = o.offscreen;
  wo.vsync = false;
  std::string error;
  if (!RenderSystem::Init(wo, &error)) {
    std::fprintf(stderr, "busway: cannot render offscreen: %s\n", error.c_str());
    return 1;
  }
  if (!StartGame(o, &error)) {
    std::fprintf(stderr, "busway: %s\n", error.c_str());
    StopGame();
    return 1;
  }
  HeadlessSession session(o.frameDt);
  int rc;
  if (o.control) rc = ControlLoop(session);
  else if (!o.script.empty()) rc = ScriptLoop(o.script, session);
  else rc = PlainLoop(o, session);
  if (!StopGame() && rc == 0) rc = kExitUnsaved;
  return rc;
}

}  // namespace app
