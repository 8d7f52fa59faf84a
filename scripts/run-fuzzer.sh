#!/usr/bin/env bash
# Fuzzes what reads server input for a while: builds the sanitizer folder
# when needed, seeds a corpus and runs libFuzzer. Two targets:
#  - server_input: every record reader, the envelope, the manifest, the
#    version answer, body decoding, dates, the JSON parser and the
#    WebSocket frame reader;
#  - router: frames through a session client over a fake connection (the
#    route table and every event handler).
# Seeds: each target's own small valid inputs, and one per reader or event
# type with every key it reads (scripts/server_input_samples.py). Each
# corpus grows in <build>/fuzz-corpus[-router] across runs; a crash,
# sanitizer report or undocumented exception is written to
# <build>/fuzz-findings and fails the run. Lengths may grow to the 64 KiB a
# frame of interest needs at once (-len_control=0).
# Usage: scripts/run-fuzzer.sh [seconds per target, default 600] [build folder] [jobs]
#                              [target: server_input, router or both (default)]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
build_dir=${2:-build-sanitize}
jobs=${3:-$(nproc)}
which=${4:-both}

bash scripts/sanitizer-build.sh "$build_dir" "$jobs"

findings="$build_dir/fuzz-findings"
mkdir -p "$findings"

fuzz() {
  local fuzzer=$1 corpus=$2 seeds=$3
  mkdir -p "$corpus"
  # Dates without a zone are local: a fixed zone keeps findings reproducible.
  TZ=Asia/Tokyo "$fuzzer" "$corpus" "$seeds" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=65536 -len_control=0 \
    -artifact_prefix="$findings/" -dict=fuzz/json.dict -print_final_stats=1
}

if [ "$which" = server_input ] || [ "$which" = both ]; then
  seeds="$build_dir/fuzz-seeds"
  rm -rf "$seeds"
  python3 scripts/server_input_samples.py readers "$seeds"
  OV_FUZZ_WRITE_SEEDS="$seeds" "$build_dir/fuzz/ov_fuzz_server_input"
  fuzz "$build_dir/fuzz/ov_fuzz_server_input" "$build_dir/fuzz-corpus" "$seeds"
fi

if [ "$which" = router ] || [ "$which" = both ]; then
  seeds="$build_dir/fuzz-seeds-router"
  rm -rf "$seeds"
  python3 scripts/server_input_samples.py events "$seeds"
  QT_QPA_PLATFORM=offscreen fuzz "$build_dir/fuzz/ov_fuzz_router" "$build_dir/fuzz-corpus-router" "$seeds"
fi
