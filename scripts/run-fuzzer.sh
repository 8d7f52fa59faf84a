#!/usr/bin/env bash
# Fuzzes everything that reads server input for a while: builds the sanitizer
# folder when needed, seeds a corpus from the readers' own small valid inputs
# and runs libFuzzer. The corpus grows in <build>/fuzz-corpus across runs; a
# crash, sanitizer report or undocumented exception is written to
# <build>/fuzz-findings and fails the run.
# Usage: scripts/run-fuzzer.sh [seconds, default 600] [build folder] [jobs]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
build_dir=${2:-build-sanitize}
jobs=${3:-$(nproc)}

bash scripts/sanitizer-build.sh "$build_dir" "$jobs"

fuzzer="$build_dir/fuzz/ov_fuzz_server_input"
seeds="$build_dir/fuzz-seeds"
corpus="$build_dir/fuzz-corpus"
findings="$build_dir/fuzz-findings"
rm -rf "$seeds"
mkdir -p "$corpus" "$findings"
OV_FUZZ_WRITE_SEEDS="$seeds" "$fuzzer"

# Dates without a zone are local: a fixed zone keeps findings reproducible.
TZ=Asia/Tokyo "$fuzzer" "$corpus" "$seeds" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=65536 \
  -artifact_prefix="$findings/" -dict=fuzz/json.dict -print_final_stats=1
