// The application driver: command line, then content validation, a window or headless.
#include <malloc.h>

#include <cstdio>
#include <string>

#include "app/App.h"
#include "app/HeadlessDriver.h"
#include "app/Options.h"
#include "app/WindowedDriver.h"

int BuswayMain(int argc, char** argv) {
  // Two malloc arenas at most, before any thread starts: each of Mesa's raster and
  // compile threads would otherwise get an arena of its own, and hold on to what it
  // freed (about 20 MB of a career level's peak in a window).
  mallopt(M_ARENA_MAX, 2);
  app::Options o;
  std::string error;
  if (!app::ParseOptions(argc, argv, &o, &error)) {
    std::fprintf(stderr, "busway: %s\nbusway --help lists every flag.\n", error.c_str());
    return 2;
  }
  if (o.help) {
    std::fputs(app::HelpText().c_str(), stdout);
    return 0;
  }
  if (o.validateContent) return app::ValidateContent(o);
  return o.headless ? app::RunHeadless(o) : app::RunWindowed(o);
}
