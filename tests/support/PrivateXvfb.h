// A private Xvfb for the programs that need a real window under test: the render tests
// and the benchmarks. It picks a free display number itself (-displayfd), so several
// test programs can start theirs at once.
#pragma once

#include <sys/types.h>

#include <string>

namespace bw::testsupport {

// Starts Xvfb with one screen of `screen` ("WxHxD") and waits up to 10 s for it to take
// connections. Returns its PID and sets `display` (":N"); 0 when there is no Xvfb or it
// did not come up (nothing is left running then).
pid_t StartPrivateXvfb(const std::string& screen, std::string* display);
// Stops one started above, by its PID; 0 does nothing.
void StopPrivateXvfb(pid_t pid);

}  // namespace bw::testsupport
