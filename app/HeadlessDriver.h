// The headless driver: no window, null renderer and audio, a fixed frame interval on a
// virtual clock; requests from stdin (--control) or a file (--script).
#pragma once

#include "app/Options.h"

namespace app {

// Runs the started game; returns the process exit code.
int RunHeadless(const Options& o);

}  // namespace app
