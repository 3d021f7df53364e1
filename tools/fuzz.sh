#!/usr/bin/env bash
# Runs the fuzz targets of a fuzz build (-DPROJECT_FUZZ=ON; tools/dev.sh
# test makes one in build/fuzz) and prints, per target, the executions, the
# coverage (libFuzzer's count of covered edges) and the findings.
#
#   bash tools/fuzz.sh [options] [target ...]      (every target when none is named)
#     --build DIR    the fuzz build (default build/fuzz)
#     --runs N       executions per target (default 10000000)
#     --time S       run each target for S seconds instead
#     --workers N    fuzzing processes per target, sharing one corpus
#                    (default 6)
#     --short        a bounded check: each target in one process, its seed
#                    corpus first, then --time seconds (default 5); stops at
#                    the first finding (used by the test command). Targets
#                    run side by side, --jobs at a time (default: one per
#                    core); the long runs go one target after another
#
# A target's seeds are tests/fuzz/<target>/corpus (never written to); what a
# run adds goes to DIR/fuzz-runs/<target>/corpus, and each finding, the input
# that made it, to DIR/fuzz-runs/<target>/findings/ as crash-*, leak-*,
# timeout-* or oom-* (replay one with: DIR/tests/fuzz/fuzz_<target> FILE).
# The script exits 1 when any target had a finding.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build/fuzz
runs=10000000
time=
workers=6
short=0
jobs=$(nproc 2>/dev/null || echo 4)
targets=()
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --time) time=$2; shift 2 ;;
    --workers) workers=$2; shift 2 ;;
    --short) short=1; shift ;;
    --jobs) jobs=$2; shift 2 ;;
    -h|--help) sed -n '2,22p' "$0"; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
list=$build/fuzz_targets.txt
if [ ! -f "$list" ]; then
  echo "fuzz.sh: no $list: configure a fuzz build first (cmake -DPROJECT_FUZZ=ON, see README)" >&2
  exit 2
fi

# Limits of every run: an input running 20 s is a hang, an allocation above
# 512 MB or a process above 2 GB a finding.
limits=(-timeout=20 -malloc_limit_mb=512 -rss_limit_mb=2048 -max_len=16384)
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# run_target <name> <program> <seeds>: one target's run; its summary line
# goes to fuzz-runs/<name>/result and to standard output, and the status is
# 1 when it had a finding.
run_target() {
  local name=$1 program=$2 seeds=$3
  local work=$build/fuzz-runs/$name
  mkdir -p "$work/corpus" "$work/findings"
  local log=$work/last-run.log before start status executions seconds coverage findings line bound
  before=$(find "$work/findings" -type f | wc -l)
  start=$(date +%s)
  if [ "$short" = 1 ]; then
    echo "== fuzz $name: seeds, then ${time:-5} s"
    status=0
    "$program" "${limits[@]}" -max_total_time="${time:-5}" -print_final_stats=1 \
      -artifact_prefix="$work/findings/" "$work/corpus" "$seeds" >"$log" 2>&1 || status=$?
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  else
    # --workers independent processes on one shared corpus (each reloads what
    # the others add), each with its share of the executions; libFuzzer
    # writes the log of job N to fuzz-N.log in the working folder.
    if [ -n "$time" ]; then bound=(-max_total_time="$time"); else bound=(-runs=$(( (runs + workers - 1) / workers ))); fi
    echo "== fuzz $name: ${workers} workers, ${time:+$time s}${time:-$runs executions}"
    rm -f "$work"/fuzz-*.log
    status=0
    (cd "$work" && "$program" "${limits[@]}" "${bound[@]}" -jobs="$workers" -workers="$workers" -reload=1 \
      -print_final_stats=1 -artifact_prefix="$work/findings/" "$work/corpus" "$seeds") >"$log" 2>&1 || status=$?
    cat "$work"/fuzz-*.log >>"$log" 2>/dev/null || true
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work"/fuzz-*.log | awk '{n += $1} END {print n}')
  fi
  seconds=$(( $(date +%s) - start ))
  coverage=$(grep -o 'cov: [0-9]*' "$log" | cut -d' ' -f2 | sort -n | tail -n 1)
  findings=$(( $(find "$work/findings" -type f | wc -l) - before ))
  line=$(printf '%-14s executions %10s  coverage %6s  findings %3s  %5ss' \
    "$name" "${executions:-?}" "${coverage:-?}" "$findings" "$seconds")
  echo "$line" | tee "$work/result"
  if [ "$findings" -gt 0 ] || [ "$status" -ne 0 ]; then
    { tail -n 40 "$log"; echo "== fuzz $name: FINDINGS in $work/findings/"; } >&2
    return 1
  fi
}

found_any=0
names=()
running=0
while IFS=$'\t' read -r name program seeds; do
  [ -z "$name" ] && continue
  if [ ${#targets[@]} -gt 0 ] && [[ ! " ${targets[*]} " == *" $name "* ]]; then continue; fi
  names+=("$name")
  rm -f "$build/fuzz-runs/$name/result"
  if [ "$short" = 1 ] && [ "$jobs" -gt 1 ]; then
    if [ "$running" -ge "$jobs" ]; then
      wait -n || found_any=1
      running=$((running - 1))
    fi
    (run_target "$name" "$program" "$seeds" || exit 1) &
    running=$((running + 1))
  else
    run_target "$name" "$program" "$seeds" || found_any=1
  fi
done <"$list"
while [ "$running" -gt 0 ]; do
  wait -n || found_any=1
  running=$((running - 1))
done

echo "== fuzz summary"
for name in "${names[@]}"; do
  cat "$build/fuzz-runs/$name/result" 2>/dev/null || echo "$name: no result"
done
exit "$found_any"
