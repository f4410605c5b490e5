// The windowed driver: an SDL window with OpenGL ES 3.0 and a real-time frame loop.
#pragma once

#include "app/Options.h"

namespace app {

// Runs the game in a window; returns the process exit code. Without a display it says
// so and how to run headless instead.
int RunWindowed(const Options& o);

}  // namespace app
