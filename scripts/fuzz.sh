#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with the fuzz preset (clang, in
# build/fuzz) and runs each for a bounded time (FUZZ_SECONDS, default 180)
# from its seed corpus in fuzz/corpus/<target>, the targets side by side.
# New inputs the fuzzer finds stay in build/fuzz/corpus/<target>, never in
# the repository; a failing input is saved in build/fuzz/artifacts/<target>/
# and its log kept.
set -euo pipefail

cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-180}
build=build/fuzz
targets=(command_line input_play sdl_events x11_events)
# Per target: a command line may be long; a game is a sequence of a few
# hundred moments at most, and long sequences are allowed from the start,
# since what a game can reach grows with its length.
target_options() {
  case "$1" in
    command_line) options=(-max_len=4096) ;;
    input_play) options=(-max_len=512 -len_control=0) ;;
    sdl_events | x11_events) options=(-max_len=1024) ;;
  esac
}

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz.sh: clang++ is missing (scripts/setup.sh fuzz installs it)" >&2
  exit 1
fi
# A build folder configured from fuzz/ alone (as before the preset) is
# configured afresh; the corpus and the artifacts in it stay.
if grep -qs '^CMAKE_HOME_DIRECTORY:INTERNAL=.*/fuzz$' "$build/CMakeCache.txt"; then
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc 2>/dev/null || echo 2)"

pids=()
started=$SECONDS
for target in "${targets[@]}"; do
  mkdir -p "$build/corpus/$target" "$build/artifacts/$target"
  echo "fuzz.sh: running $target for ${seconds}s"
  # The first folder receives new inputs; the seed folder is only read.
  target_options "$target"
  "$build/fuzz_$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
    "${options[@]}" -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$target/" \
    "$build/corpus/$target" "fuzz/corpus/$target" >"$build/$target.log" 2>&1 &
  pids+=($!)
done

failed=0
statuses=()
took=()
for i in "${!targets[@]}"; do
  if wait "${pids[$i]}"; then
    statuses+=(ok)
  else
    statuses+=(FAILED)
    failed=1
  fi
  took+=($((SECONDS - started)))
done

printf '\n%-14s %-7s %12s %8s %10s\n' target result executions seconds exec/s
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  log="$build/$target.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  printf '%-14s %-7s %12s %8s %10s\n' "$target" "${statuses[$i]}" "${runs:-?}" "${took[$i]}" "${rate:-?}"
done

if [ "$failed" -ne 0 ]; then
  for i in "${!targets[@]}"; do
    [ "${statuses[$i]}" = ok ] && continue
    target=${targets[$i]}
    echo >&2
    echo "fuzz.sh: $target failed; the end of $build/$target.log:" >&2
    tail -n 40 "$build/$target.log" >&2
    echo "fuzz.sh: replay with $build/fuzz_$target $build/artifacts/$target/<file>" >&2
  done
  exit 1
fi
