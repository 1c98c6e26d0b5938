#!/usr/bin/env bash
# Runs every fuzz target for SECONDS seconds (default 60) from its seed corpus; stops at the first
# crash, leaving the input that caused it in the build folder.
set -euo pipefail

seconds="${1:-60}"
here="$(cd "$(dirname "$0")" && pwd)"
seeds="@CMAKE_CURRENT_SOURCE_DIR@/corpus"

for fuzzer in @fuzzer_names@; do
  corpus="$here/corpus/$fuzzer"
  mkdir -p "$corpus" "$here/crashes"
  echo "Fuzzing $fuzzer for $seconds s"
  "$here/${fuzzer}_fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$here/crashes/${fuzzer}-" "$corpus" "$seeds/$fuzzer"
done
echo "fuzz: no crash in $seconds s per target"
