// The benchmarks' window: a private Xvfb that picks a free display number.
#include "bench/BenchDisplay.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "runtime/render/RenderSystem.h"

namespace bw::bench {

Display::Display() {
  setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 1);
  // Xvfb picks a free display and writes its number to the pipe (-displayfd).
  int fds[2];
  struct stat st;
  if (::stat("/usr/bin/Xvfb", &st) == 0 && pipe(fds) == 0) {
    pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      freopen("/dev/null", "w", stdout);
      freopen("/dev/null", "w", stderr);
      std::string fd = std::to_string(fds[1]);
      execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
            nullptr);
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char buf[16];
    ssize_t n;
    while (number.find('\n') == std::string::npos && (n = read(fds[0], buf, sizeof buf)) > 0)
      number.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
    if (pid > 0 && !number.empty()) {
      xvfb = pid;
      setenv("DISPLAY", (":" + number).c_str(), 1);
      unsetenv("SDL_VIDEODRIVER");
    } else if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
  WindowOptions o;
  o.width = 1280;
  o.height = 720;
  o.vsync = false;
  o.resizable = false;
  o.offscreen = xvfb == 0;
  ok = RenderSystem::Init(o, &why);
}

Display::~Display() {
  RenderSystem::Shutdown();
  if (xvfb) {
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
  }
}

Display& TheDisplay() {
  static Display d;
  return d;
}

double OwnCpuSeconds() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

}  // namespace bw::bench
