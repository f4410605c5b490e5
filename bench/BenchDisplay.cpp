// The benchmarks' window, one a benchmark run.
#include "bench/BenchDisplay.h"

#include <sys/resource.h>

#include <cstdlib>

#include "runtime/render/QualitySettings.h"
#include "runtime/render/RenderSystem.h"
#include "runtime/ui/Canvas.h"

namespace bw::bench {

// A snapshot by value: later changes to the renderer, canvas or quality level do not alter it.
ProcessState ProcessState::Now() {
  ProcessState s;
  s.window = RenderSystem::window() != nullptr;
  s.gl = RenderSystem::hasGL();
  RenderSystem::ScreenSize(&s.screenW, &s.screenH);
  s.canvasScreen = Canvas::screenSize();
  s.quality = QualitySettings::GetQualityLevel();
  return s;
}

// Call it on the later state with the earlier one as argument, since the wording depends on that:
// window true here and false in b reads "a window left open". Sizes and level are reported as they
// are in this object.
std::string ProcessState::Difference(const ProcessState& b) const {
  std::string d;
  auto add = [&d](const std::string& what) { d += (d.empty() ? "" : ", ") + what; };
  if (window != b.window) add(window ? "a window left open" : "the window closed");
  if (gl != b.gl) add(gl ? "the GL renderer left running" : "the GL renderer gone");
  if (screenW != b.screenW || screenH != b.screenH)
    add("screen size " + std::to_string(screenW) + "x" + std::to_string(screenH));
  if (canvasScreen.x != b.canvasScreen.x || canvasScreen.y != b.canvasScreen.y) add("canvas screen size changed");
  if (quality != b.quality) add("graphics level " + std::to_string(quality));
  return d;
}

// before_ is filled in the initializer list, ahead of Init, so it holds the state to return to.
Screen::Screen(benchmark::State& state, int w, int h) : state_(state), before_(ProcessState::Now()) {
  // Must be set before Init, which brings up the GL context.
  setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 1);
  WindowOptions o;
  o.width = w;
  o.height = h;
  // With vsync on, frame times would include waiting for the display.
  o.vsync = false;
  o.resizable = false;
  o.offscreen = true;
  std::string why;
  ok_ = RenderSystem::Init(o, &why);
  if (!ok_) state.SkipWithError(("no GL ES context: " + why).c_str());
}

// Also runs when Init failed, as the constructor still completes. The comparison has to come after
// the shutdown and the restoring, or the Screen's own changes would count as left behind.
Screen::~Screen() {
  RenderSystem::Shutdown();
  RenderSystem::SetScreenSize(before_.screenW, before_.screenH);
  Canvas::SetScreenSize(static_cast<int>(before_.canvasScreen.x), static_cast<int>(before_.canvasScreen.y));
  QualitySettings::SetQualityLevel(before_.quality);
  std::string left = ProcessState::Now().Difference(before_);
  // An error already recorded is kept rather than replaced by this one.
  if (!left.empty() && !state_.error_occurred()) state_.SkipWithError(("left behind: " + left).c_str());
}

// Multiplies first: 720 * 16 / 9 is 1280, whereas 16 / 9 alone would be 1 in integers.
int WidthFor(int lines) { return lines * 16 / 9; }

// User plus system time: 2.5 s and 0.25 s give 2.75.
double OwnCpuSeconds() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

}  // namespace bw::bench
