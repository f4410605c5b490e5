#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, runs every test, then runs
# the unit tests once more in an AddressSanitizer + UndefinedBehaviorSanitizer build,
# then runs each fuzz target for a short while (tools/fuzz.sh).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export MESA_GLES_VERSION_OVERRIDE=3.0
export LIBGL_ALWAYS_SOFTWARE=1

BUILD_TYPE=RelWithDebInfo "$here/tools/setup.sh" "$here/build" -DBUSWAY_WERROR=ON
"$here/build/busway" --validate-content
(cd "$here/build" && ctest --output-on-failure -j "$jobs" --timeout 300)

if [ "${BUSWAY_SKIP_SANITIZE:-0}" != "1" ]; then
  BUILD_TYPE=Debug "$here/tools/setup.sh" "$here/build-asan" -DBUSWAY_WERROR=ON -DBUSWAY_SANITIZE=ON -DBUSWAY_BENCH=OFF
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # Unit tests only: the scenario and render tests run above against the real build.
  (cd "$here/build-asan" && ctest --output-on-failure -j "$jobs" --timeout 600 -LE 'test_scenario|test_render')
fi

if [ "${BUSWAY_SKIP_FUZZ:-0}" != "1" ]; then
  # A crash fails CI; its input is kept under tests/fuzz/regressions/.
  "$here/tools/fuzz.sh" "${BUSWAY_FUZZ_SECONDS:-20}"
fi
