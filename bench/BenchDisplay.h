// What the benchmarks that draw share: a 1280x720 window on a private Xvfb (SDL's
// offscreen driver when there is none), opened on first use and closed at exit, and
// the CPU time the process has used over all its threads (Mesa's raster threads too).
#pragma once

#include <sys/types.h>

#include <string>

namespace bw::bench {

struct Display {
  bool ok = false;   // the window and its GL ES context are up
  std::string why;   // when not
  pid_t xvfb = 0;    // the Xvfb started for it (0: offscreen)
  Display();
  ~Display();
};

Display& TheDisplay();

// CPU seconds used by this process so far, all threads: unlike wall time, it does not
// grow when other programs share the machine.
double OwnCpuSeconds();

}  // namespace bw::bench
