#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) in build-fuzz/ and runs
# each for SECONDS (default 20), seeded with the real files (content/, tests/fuzz/seeds/)
# and the kept regression inputs. A crash, leak, hang or overflow fails the run; the
# input that caused it is kept under tests/fuzz/regressions/<target>/, where every
# ordinary build runs it as a test (commit it with the fix).
# Usage: tools/fuzz.sh [SECONDS] [TARGET...]   e.g. tools/fuzz.sh 600 protocol_line
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-20}"
shift || true
build="${BUSWAY_FUZZ_BUILD:-$here/build-fuzz}"
jobs="${BUSWAY_JOBS:-$(nproc)}"

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUSWAY_FUZZ=ON \
  -DBUSWAY_BENCH=OFF "${launcher[@]}" >/dev/null

declare -A wanted=()
for t in "$@"; do wanted[$t]=1; done
names=()
while read -r name _; do
  [ -n "$name" ] || continue
  if [ ${#wanted[@]} -eq 0 ] || [ -n "${wanted[$name]:-}" ]; then names+=("$name"); fi
done <"$build/fuzz-targets.txt"
[ ${#names[@]} -gt 0 ] || { echo "fuzz: no such target: $*" >&2; exit 2; }
cmake --build "$build" -j "$jobs" --target "${names[@]/#/fuzz_}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
failed=()
while read -r name regressions seeds; do
  [[ " ${names[*]} " == *" $name "* ]] || continue
  # libFuzzer takes folders: the seeds are copied into one, new finds go to another
  # (kept in the build folder between runs).
  seedDir="$build/fuzz-seeds/$name"
  corpus="$build/fuzz-corpus/$name"
  rm -rf "$seedDir"
  mkdir -p "$seedDir" "$corpus" "$regressions"
  for s in $seeds; do
    if [ -d "$s" ]; then find "$s" -type f -name '*.json*' -exec cp {} "$seedDir/" \; ; find "$s" -type f -name '*.txt' -exec cp {} "$seedDir/" \; ;
    elif [ -f "$s" ]; then cp "$s" "$seedDir/"; fi
  done
  echo "fuzz: $name for ${seconds}s"
  if ! "$build/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=262144 \
      -print_final_stats=1 -artifact_prefix="$regressions/" "$corpus" "$regressions" "$seedDir" \
      >"$build/fuzz-$name.log" 2>&1; then
    tail -n 40 "$build/fuzz-$name.log" >&2
    failed+=("$name")
  else
    grep -E '^stat::number_of_executed_units' "$build/fuzz-$name.log" || true
  fi
done <"$build/fuzz-targets.txt"

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: FAILED: ${failed[*]}; the inputs are kept in tests/fuzz/regressions/<target>/" >&2
  exit 1
fi
echo "fuzz: no failures"
