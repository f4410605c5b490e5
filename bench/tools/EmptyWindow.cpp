// The share of memory that is the window's and the GL driver's alone: the game's window
// with the same context (GL ES 3.0, 1280x720 by default), cleared and presented for a
// few seconds, then its peak resident size printed as "peak_rss_kb N". The windowed
// memory benchmark (BM_WindowedPeakMemory) weighs the game against it.
//   busway_empty_window [WxH] [seconds]
#include <GLES3/gl3.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "runtime/render/Window.h"

int main(int argc, char** argv) {
  bw::WindowOptions o;
  if (argc > 1 && std::sscanf(argv[1], "%dx%d", &o.width, &o.height) != 2) {
    std::fprintf(stderr, "usage: busway_empty_window [WxH] [seconds]\n");
    return 2;
  }
  double seconds = argc > 2 ? std::stod(argv[2]) : 3;
  o.vsync = false;
  std::string error;
  bw::Window* w = bw::Window::Open(o, &error);
  if (!w) {
    std::fprintf(stderr, "busway_empty_window: %s\n", error.c_str());
    return 1;
  }
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    glClearColor(0.1f, 0.12f, 0.16f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    w->Swap();
  }
  glFinish();
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) std::printf("peak_rss_kb %ld\n", std::stol(line.substr(6)));
  delete w;
  return 0;
}
