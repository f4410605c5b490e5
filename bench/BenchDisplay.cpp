// The benchmarks' window, on a private Xvfb.
#include "bench/BenchDisplay.h"

#include <sys/resource.h>

#include <cstdlib>

#include "runtime/render/RenderSystem.h"
#include "tests/support/PrivateXvfb.h"

namespace bw::bench {

Display::Display() {
  // The environment has to be ready before Init creates the context, since Mesa reads this
  // variable from it.
  setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 1);
  std::string display;
  xvfb = testsupport::StartPrivateXvfb("1920x1080x24", &display);
  if (xvfb) {
    setenv("DISPLAY", display.c_str(), 1);
    // A driver forced through this variable would keep SDL from using the display just started.
    unsetenv("SDL_VIDEODRIVER");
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
  // The window goes before the X server it is connected to.
  RenderSystem::Shutdown();
  testsupport::StopPrivateXvfb(xvfb);
}

Display& TheDisplay() {
  static Display d;
  return d;
}

double OwnCpuSeconds() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  // User plus system time: 1.5 s and 0.25 s give 1.75.
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

}  // namespace bw::bench
