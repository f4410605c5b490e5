// Child-process plumbing for the scenario tests: fork/exec with three pipes, polled
// reads with deadlines, kill by PID on timeout.
#include "BuswayProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace scenario {
namespace {

using Clock = std::chrono::steady_clock;

// Starts the child and hands back the parent's ends of its three pipes. Returns -1 and leaves the
// out-parameters untouched when a pipe or the fork fails; a failed exec shows up only later, as
// exit code 127.
int Spawn(const std::vector<std::string>& args, int* in, int* out, int* err,
          const std::vector<std::string>& env = {}, const std::vector<std::string>& wrapper = {}) {
  int pin[2], pout[2], perr[2];
  if (pipe(pin) != 0 || pipe(pout) != 0 || pipe(perr) != 0) return -1;
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    dup2(pin[0], STDIN_FILENO);
    dup2(pout[1], STDOUT_FILENO);
    dup2(perr[1], STDERR_FILENO);
    // The originals must go once they are duplicated: a child still holding the write end of its
    // own stdin would never see end of file there.
    for (int fd : {pin[0], pin[1], pout[0], pout[1], perr[0], perr[1]}) close(fd);
    std::vector<char*> argv;
    std::string exe = BUSWAY_EXE;
    // argv holds bare pointers into these strings, so the copies are named locals that live until
    // exec, and are writable because exec takes char*.
    std::vector<std::string> outer = wrapper;
    for (auto& w : outer) argv.push_back(w.data());
    argv.push_back(exe.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    // No display and no sound device in the tests, whatever the machine has.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Applied after the audio default, so a test can override it. "A=b=c" splits at the first '='
    // and sets A to "b=c"; an entry with neither form is ignored.
    for (const std::string& e : env) {
      if (!e.empty() && e[0] == '-') unsetenv(e.c_str() + 1);
      else if (auto eq = e.find('='); eq != std::string::npos) setenv(e.substr(0, eq).c_str(), e.c_str() + eq + 1, 1);
    }
    if (!wrapper.empty()) execvp(argv[0], argv.data());
    else execv(exe.c_str(), argv.data());
    // Reached only when exec failed. _exit skips the exit handlers and the buffered output that
    // fork copied from the test process.
    _exit(127);
  }
  // The parent drops the child's ends; if it kept the write ends of stdout and stderr, reading
  // them would never reach end of file.
  close(pin[0]);
  close(pout[1]);
  close(perr[1]);
  *in = pin[1];
  *out = pout[0];
  *err = perr[0];
  // Non-blocking reads let ReadSome loop until the pipe is empty without hanging on a quiet child.
  for (int fd : {*out, *err}) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  return pid;
}

// Reads what is available from fd into s; false at end of file.
bool ReadSome(int fd, std::string* s) {
  char buf[4096];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      s->append(buf, static_cast<size_t>(n));
      continue;
    }
    if (n == 0) return false;
    // EAGAIN means drained for now with the pipe still open; errors other than these two count as
    // end of file.
    return errno == EAGAIN || errno == EINTR;
  }
}

// A child ended by a signal has no exit code and gives -1, so a test that expects 0 also fails on
// a crash.
int ExitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "busway-scenario-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so it needs the string's own buffer. On failure the
  // path stays empty, and the destructor then removes nothing.
  char* p = mkdtemp(tmpl.data());
  path_ = p ? p : "";
}
TempDir::~TempDir() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

std::vector<json> RunResult::answers() const {
  std::vector<json> out;
  std::istringstream in(this->out);
  std::string line;
  // A line that is not JSON becomes a discarded value instead of throwing, so the other answers
  // keep their order.
  while (std::getline(in, line))
    if (!line.empty()) out.push_back(json::parse(line, nullptr, false));
  return out;
}

RunResult RunBusway(const std::vector<std::string>& args, const std::string& input, double timeoutSeconds,
              const std::vector<std::string>& env, const std::vector<std::string>& wrapper) {
  RunResult r;
  int in, out, err;
  int pid = Spawn(args, &in, &out, &err, env, wrapper);
  if (pid < 0) return r;
  // Writing to a child that has already exited then returns an error instead of ending the whole
  // test process.
  signal(SIGPIPE, SIG_IGN);
  if (!input.empty()) (void)!write(in, input.data(), input.size());
  // Gives the child end of file on stdin after the input.
  close(in);
  auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeoutSeconds));
  bool outOpen = true, errOpen = true;
  while ((outOpen || errOpen) && Clock::now() < deadline) {
    pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    // The 100 ms cap brings the loop back to its deadline check even when the child prints
    // nothing.
    poll(fds, 2, 100);
    if (outOpen) outOpen = ReadSome(out, &r.out);
    if (errOpen) errOpen = ReadSome(err, &r.err);
  }
  // A pipe still open here means the loop ended on the deadline, not at end of file.
  if (outOpen || errOpen) {
    r.timedOut = true;
    kill(pid, SIGKILL);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(out);
  close(err);
  r.exitCode = r.timedOut ? -1 : ExitCodeOf(status);
  return r;
}

ControlSession::ControlSession(const std::vector<std::string>& extraArgs, double timeoutSeconds)
    : timeout_(timeoutSeconds) {
  std::vector<std::string> args = {"--headless", "--control"};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  signal(SIGPIPE, SIG_IGN);
  pid_ = Spawn(args, &in_, &out_, &errFd_);
}

ControlSession::~ControlSession() {
  // Wait sets pid_ to -1 once the child is reaped. The check matters because kill(-1) would signal
  // every process the user may signal.
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  for (int fd : {in_, out_, errFd_})
    if (fd >= 0) close(fd);
}

// Called inside the waiting loops so that a talkative child does not fill the stderr pipe and
// block before it answers.
void ControlSession::DrainStderr() {
  if (errFd_ >= 0) ReadSome(errFd_, &err_);
}

bool ControlSession::ReadLine(std::string* line) {
  auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeout_));
  for (;;) {
    // Looks in the buffer before the clock or the pipe: with "A\nB" buffered it returns A and
    // keeps B for the next call.
    if (size_t nl = buffer_.find('\n'); nl != std::string::npos) {
      *line = buffer_.substr(0, nl);
      buffer_.erase(0, nl + 1);
      return true;
    }
    if (Clock::now() >= deadline) return false;
    pollfd fds[2] = {{out_, POLLIN, 0}, {errFd_, POLLIN, 0}};
    poll(fds, 2, 100);
    DrainStderr();
    // End of file gives up only when no whole line is buffered, so an answer written just before
    // the child exits is still returned on the next pass.
    if (!ReadSome(out_, &buffer_) && buffer_.find('\n') == std::string::npos) return false;
  }
}

json ControlSession::SendLine(const std::string& text) {
  if (pid_ <= 0) return json{{"ok", false}, {"error", "harness: busway is not running"}};
  std::string line = text + "\n";
  if (write(in_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
    return json{{"ok", false}, {"error", "harness: cannot write to busway"}};
  std::string answer;
  if (!ReadLine(&answer)) return json{{"ok", false}, {"error", "harness: no answer; stderr: " + err_}};
  json j = json::parse(answer, nullptr, false);
  if (j.is_discarded()) return json{{"ok", false}, {"error", "harness: answer is not JSON: " + answer}};
  return j;
}

json ControlSession::Send(const json& request) { return SendLine(request.dump()); }

int ControlSession::Wait() {
  auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeout_));
  int status = 0;
  while (Clock::now() < deadline) {
    DrainStderr();
    // Polling with WNOHANG, rather than a blocking wait, keeps the deadline in force and stderr
    // drained.
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      pid_ = -1;
      // Picks up what the child wrote between the last drain and its exit.
      DrainStderr();
      return ExitCodeOf(status);
    }
    usleep(10000);
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
  return -1;
}

int ControlSession::Quit() {
  if (pid_ <= 0) return -1;
  SendLine(R"({"cmd":"quit"})");
  close(in_);
  // Keeps the destructor from closing this descriptor again, when its number may already belong to
  // another file.
  in_ = -1;
  return Wait();
}

}  // namespace scenario
