#!/usr/bin/env bash
# Instructions per table step, counted by valgrind's callgrind (a count does
# not depend on the machine's load, so two builds compare exactly).
#
#   bash tools/stepcost.sh [BUILD_DIR]      (default build/gcc-O2)
#
# Two shots of the shot runner: the default break to rest, and the cue ball
# alone struck across the table (from (-7, -16) toward (1, 2) at speed 30,
# the shot of the simulator benchmark). Only what runs inside
# ShotTable::Step is counted (one runtime frame, one table step: the engine
# callbacks included, the set-up and the hashes printed after each step
# left out); the total is divided by the number of steps the shot took.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-"$root/build/gcc-O2"}
runner="$build/tools/shotrunner/shotrunner"
if [ ! -x "$runner" ]; then
  echo "stepcost: no shot runner at $runner (build the configuration first)" >&2
  exit 2
fi
command -v valgrind >/dev/null || { echo "stepcost: valgrind is not installed (tools/packages.txt)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# count <name> <shot runner arguments...>
count() {
  local name=$1; shift
  valgrind --tool=callgrind --callgrind-out-file="$work/$name.out" \
    --toggle-collect='ShotRunner::ShotTable::Step()' \
    "$runner" --quiet "$@" >"$work/$name.txt" 2>"$work/$name.err" || {
    cat "$work/$name.err" >&2
    exit 1
  }
  local steps total hash
  steps=$(sed -n 's/^steps: \([0-9]*\).*/\1/p' "$work/$name.txt")
  hash=$(sed -n 's/^final hash: //p' "$work/$name.txt")
  total=$(sed -n 's/^summary: //p' "$work/$name.out")
  printf '%-12s %5d steps  %12d instructions  %8d per step  final hash %s\n' \
    "$name" "$steps" "$total" $((total / steps)) "$hash"
}

count break
count single --cue-only --cue -7,-16 --dir 1,2 --speed 30 --no-break
