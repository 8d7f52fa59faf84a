#!/usr/bin/env bash
# Configures and builds the sanitizer folder: every test, the widget ones
# included, and the fuzzers, all with AddressSanitizer and
# UndefinedBehaviorSanitizer, compiled by Clang (which brings libFuzzer).
# Usage: scripts/sanitizer-build.sh [build folder] [jobs]
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:-build-sanitize}
jobs=${2:-$(nproc)}

if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
    -DOV_SANITIZE=ON -DOV_FUZZ=ON -DOV_BUILD_TESTS=ON -DOV_BUILD_BENCHMARKS=OFF
fi
cmake --build "$build_dir" --parallel "$jobs"
