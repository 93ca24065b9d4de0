#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time, in parallel, and prints executions and
# findings per target. Usage: run.sh BUILD_DIR SECONDS [JOBS]
# The seeds of tests/fuzz/corpus/NAME are read, never written; new inputs go to
# BUILD_DIR/fuzz-corpus/NAME and a finding to BUILD_DIR/fuzz-findings/NAME/. Exits non-zero on any finding.
set -uo pipefail
build=$(realpath "$1")
seconds=$2
jobs=${3:-$(nproc)}
here=$(cd "$(dirname "$0")" && pwd)

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

run_one() {
  local name=$1 build=$2 seconds=$3 here=$4
  local work=$build/fuzz-corpus/$name findings=$build/fuzz-findings/$name
  mkdir -p "$work" "$findings"
  "$build/tests/fuzz/fuzz_$name" "$work" "$here/corpus/$name" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$findings/" >"$build/fuzz-$name.log" 2>&1
  local rc=$?
  local runs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/fuzz-$name.log" | tail -1)
  local found
  found=$(find "$findings" -type f | wc -l)
  printf '%-14s %10s executions  %s finding(s)%s\n' "$name" "${runs:-?}" "$found" \
    "$([ "$rc" -ne 0 ] && echo "  (exit $rc, see $build/fuzz-$name.log)")"
  [ "$rc" -eq 0 ]
}
export -f run_one

xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$build" "$seconds" "$here" <"$build/tests/fuzz/targets.txt"
