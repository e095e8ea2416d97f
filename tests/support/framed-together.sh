#!/bin/bash
# Starts the framed-test script COUNT times at once, ROUNDS times over, each run asking its server
# for the root window: every run must get a server that answers. Exits 77 (skipped) where the
# script skips.
# Usage: framed-together.sh SCRIPT [COUNT [ROUNDS]]
script=$1
count=${2:-8}
rounds=${3:-2}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
skipped=0
for round in $(seq "$rounds"); do
  pids=()
  for run in $(seq "$count"); do
    "$script" xprop -root >/dev/null 2>"$work/$round-$run.err" &
    pids+=($!)
  done
  run=0
  for pid in "${pids[@]}"; do
    run=$((run + 1))
    wait "$pid"
    rc=$?
    if [ "$rc" -eq 77 ]; then
      skipped=$((skipped + 1))
    elif [ "$rc" -ne 0 ]; then
      failed=$((failed + 1))
      echo "round $round, run $run: exit $rc" >&2
      cat "$work/$round-$run.err" >&2
    fi
  done
done
[ "$skipped" -eq $((count * rounds)) ] && exit 77
echo "$((count * rounds)) runs, $failed failed"
[ "$failed" -eq 0 ]
