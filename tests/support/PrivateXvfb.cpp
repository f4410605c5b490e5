// Starting and stopping a private Xvfb.
#include "tests/support/PrivateXvfb.h"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace bw::testsupport {

// Forks and runs Xvfb in the child, then learns its display number through a pipe whose write end
// goes to it as -displayfd. The parent closes its own copy of the write end, so an Xvfb that dies
// early shows up as end of file instead of a full ten-second wait. A started server belongs to the
// caller until its PID goes to StopPrivateXvfb, which also cleans up when no number arrives.
pid_t StartPrivateXvfb(const std::string& screen, std::string* display) {
  struct stat st;
  if (::stat("/usr/bin/Xvfb", &st) != 0) return 0;
  int fds[2];
  if (pipe(fds) != 0) return 0;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    std::string fd = std::to_string(fds[1]);
    execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
          nullptr);
    // Reached when execl fails; _exit skips the exit handlers and stdio flushing inherited from
    // the parent.
    _exit(127);
  }
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return 0;
  }
  // Xvfb writes the display number once it accepts connections.
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < until) {
    // A timeout or an interrupted poll tries again until the deadline.
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[16];
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, static_cast<size_t>(n));
    if (number.find('\n') != std::string::npos) break;
  }
  close(fds[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
  if (number.empty()) {
    StopPrivateXvfb(pid);
    return 0;
  }
  *display = ":" + number;
  return pid;
}

void StopPrivateXvfb(pid_t pid) {
  // kill() with 0 would signal the caller's own process group, and with -1 every process it may
  // signal.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  // Reaps the child so that no zombie remains.
  waitpid(pid, nullptr, 0);
}

}  // namespace bw::testsupport
