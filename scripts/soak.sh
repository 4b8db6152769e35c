#!/usr/bin/env bash
# Runs the whole suite again and again on a machine kept busy, to find the
# tests that fail only under load: RUNS runs of make test in a row, each
# beside one busy loop per core, and after each run the tests that failed,
# by name. The suite never runs this itself; run it before trusting a change
# to a test that waits for a window, a browser or a signal.
#   scripts/soak.sh [RUNS]      RUNS defaults to 10
# BUSY sets the number of busy loops (default: one per core, 0 for none);
# JOBS is make test's (default: one per core). Each run's output is kept in
# build/soak/run-N.log. Exits 1 if any run had a failure.
set -uo pipefail

cd "$(dirname "$0")/.."
runs=${1:-10}
cores=$(nproc 2>/dev/null || echo 2)
busy=${BUSY:-$cores}
jobs=${JOBS:-$cores}
logs=build/soak
mkdir -p "$logs"

loops=()
stop_loops() {
  for pid in "${loops[@]}"; do
    kill "$pid" 2>/dev/null
  done
  wait "${loops[@]}" 2>/dev/null
  loops=()
}
trap stop_loops EXIT
trap 'exit 130' INT TERM

# The failed tests of a CTest run, one a line: the names under "The
# following tests FAILED:", less the status in brackets.
failures_of() {
  sed -n '/^The following tests FAILED:/,/^[^[:space:]]/{/^[[:space:]]/p}' "$1" |
    sed -E 's/^[[:space:]]*[0-9]+ - //; s/ \([^()]*\)$//'
}

failed_runs=0
for ((run = 1; run <= runs; run++)); do
  for ((i = 0; i < busy; i++)); do
    (while :; do :; done) &
    loops+=($!)
  done
  log=$logs/run-$run.log
  started=$SECONDS
  make --no-print-directory test JOBS="$jobs" >"$log" 2>&1
  status=$?
  stop_loops
  took=$((SECONDS - started))
  summary=$(grep -E '^[0-9]+% tests passed' "$log" | tail -1)
  failed=$(failures_of "$log")
  if [ "$status" -eq 0 ]; then
    echo "run $run/$runs: passed in ${took}s: ${summary:-no CTest summary}"
    continue
  fi
  failed_runs=$((failed_runs + 1))
  echo "run $run/$runs: FAILED in ${took}s (make test said $status): ${summary:-no CTest summary, see $log}"
  if [ -n "$failed" ]; then
    sed 's/^/  /' <<<"$failed"
  else
    tail -5 "$log" | sed 's/^/  | /'
  fi
done

echo "soak: $((runs - failed_runs)) of $runs runs passed beside $busy busy loops (logs in $logs)"
[ "$failed_runs" -eq 0 ]
