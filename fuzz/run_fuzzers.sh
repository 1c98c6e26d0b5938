#!/usr/bin/env bash
# Runs every fuzz target for SECONDS seconds (default 60) from its seed corpus, all of them at
# the same time; each stops at its first crash, leaving the input that caused it in the build
# folder. Each target's output goes to its own log, shown whole when it failed.
set -euo pipefail

seconds="${1:-60}"
here="$(cd "$(dirname "$0")" && pwd)"
seeds="@CMAKE_CURRENT_SOURCE_DIR@/corpus"
fuzzers=(@fuzzer_names@)

pids=()
for fuzzer in "${fuzzers[@]}"; do
  corpus="$here/corpus/$fuzzer"
  mkdir -p "$corpus" "$here/crashes"
  echo "Fuzzing $fuzzer for $seconds s"
  "$here/${fuzzer}_fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$here/crashes/${fuzzer}-" "$corpus" "$seeds/$fuzzer" \
    >"$here/${fuzzer}.log" 2>&1 &
  pids+=($!)
done

failed=()
for i in "${!fuzzers[@]}"; do
  fuzzer="${fuzzers[$i]}"
  if wait "${pids[$i]}"; then
    echo "$fuzzer: $(grep -E '^#[0-9]+[[:space:]]+DONE' "$here/${fuzzer}.log" || echo 'done')"
  else
    cat "$here/${fuzzer}.log"
    failed+=("$fuzzer")
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: ${failed[*]} failed (logs in $here)" >&2
  exit 1
fi
echo "fuzz: no crash in $seconds s per target"
