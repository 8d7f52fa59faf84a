#!/usr/bin/env bash
# Runs the hostile-server test (tst_hostile_server) longer than the suite
# does: a seeded run of many steps over every game screen, each step an
# event mutated from the server input samples, a click, a key, a screen
# opened, a support inbox reload, time passing or the page taken away. It
# reports the slowest event and input, and fails when one took longer than
# the limit; run it in the optimised build (the default folder) for a figure
# that means something, or in the sanitizer build for reports.
# Usage: scripts/hostile-server.sh [--steps N (10000)] [--seed S (81)]
#                                  [--limit-ms MS (1000, 0: report only)]
#                                  [--build DIR (build)] [--jobs N]
set -euo pipefail
cd "$(dirname "$0")/.."

steps=10000
seed=81
limit_ms=1000
build_dir=build
jobs=$(nproc)
while [ $# -gt 0 ]; do
  case "$1" in
    --steps) steps=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --limit-ms) limit_ms=$2; shift 2 ;;
    --build) build_dir=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done

# A folder configured for the client alone gets the tests added.
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DOV_BUILD_TESTS=ON
elif ! grep -q '^OV_BUILD_TESTS:BOOL=ON$' "$build_dir/CMakeCache.txt"; then
  cmake -S . -B "$build_dir" -DOV_BUILD_TESTS=ON
fi
cmake --build "$build_dir" --parallel "$jobs" --target tst_hostile_server

# The test's environment as CTest has it (the samples, the sanitizer
# options), the run's settings on top; run directly, without CTest's time-out.
test_env=$(ctest --test-dir "$build_dir" -R '^tst_hostile_server$' --show-only=json-v1 | python3 -c '
import json, sys
tests = json.load(sys.stdin)["tests"]
for prop in tests[0].get("properties", []):
    if prop["name"] == "ENVIRONMENT":
        print("\n".join(prop["value"]))
')
command=$(ctest --test-dir "$build_dir" -R '^tst_hostile_server$' --show-only=json-v1 |
  python3 -c 'import json, sys; print(json.load(sys.stdin)["tests"][0]["command"][0])')
mapfile -t env_list <<< "$test_env"
env "${env_list[@]}" OV_HOSTILE_SEED="$seed" OV_HOSTILE_STEPS="$steps" OV_HOSTILE_LIMIT_MS="$limit_ms" "$command"
