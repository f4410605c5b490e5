#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game. Extra arguments go to the game
# (try --help; --headless --control runs it without a window).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_TYPE="${BUILD_TYPE:-Release}" "$here/tools/setup.sh" "$here/build" -DBUSWAY_BENCH=OFF
exec "$here/build/busway" "$@"
