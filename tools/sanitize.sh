#!/usr/bin/env bash
# The clang build with AddressSanitizer, UndefinedBehaviorSanitizer and the
# libFuzzer fuzzers, in its own build directory (build-sanitize).
#   tools/sanitize.sh fuzz    builds the fuzzers and runs each over its corpus and then
#                             fuzzes for TW_FUZZ_SECONDS (default 5) seconds   (./test)
#   tools/sanitize.sh suite   builds everything and runs the whole test suite  (.ci/run)
# Needs the packages of tools/setup.sh (clang, libclang-rt-dev); run that first.
set -euo pipefail
cd "$(dirname "$0")/.."

what="${1:-suite}"
DIR="${SANITIZE_BUILD_DIR:-build-sanitize}"
JOBS="${JOBS:-$(nproc)}"
LAUNCHER=()
if command -v ccache >/dev/null; then LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi

cmake -S . -B "$DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DTW_SANITIZE=ON -DTW_FUZZ=ON -DTW_BUILD_BENCH=OFF -DTW_FUZZ_SECONDS="${TW_FUZZ_SECONDS:-5}" \
  "${LAUNCHER[@]}" >/dev/null

# A finding stops the program with a report; leaks count as findings.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

case "$what" in
  fuzz)
    cmake --build "$DIR" -j"$JOBS" --target tw_fuzzers
    (cd "$DIR" && ctest --output-on-failure -j"$JOBS" -L '^fuzz$')
    ;;
  suite)
    cmake --build "$DIR" -j"$JOBS"
    (cd "$DIR" && ctest --output-on-failure -j"$JOBS" -LE '^fuzz$')
    ;;
  *)
    echo "usage: tools/sanitize.sh fuzz|suite" >&2
    exit 2
    ;;
esac
