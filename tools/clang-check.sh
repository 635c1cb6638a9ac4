#!/usr/bin/env bash
# Builds the whole project with clang in build-clang/ and runs the suite there,
# so code that only one compiler accepts cannot creep in. (Run by CI after ./test.)
set -euo pipefail
cd "$(dirname "$0")/.."
CXX=clang++ BUILD_DIR=build-clang tools/setup.sh
cd build-clang
ctest --output-on-failure -j"$(nproc)" "$@"
