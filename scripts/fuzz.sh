#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in build/fuzz and
# runs every one of them at once for SECONDS each (default 3600). Fails when any target finds a crash, a sanitizer
# report, a leak or an input that runs longer than the per-input limit; the input is kept in
# build/fuzz/findings/<target>/ and the target's log in build/fuzz/logs/<target>.log.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]   (no TARGET: every target of fuzz/CMakeLists.txt)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-3600}"
shift || true
# Seconds one input may take before it counts as a hang; the slowest seeds take well under one.
per_input=10
# libFuzzer's exit status for an input that ran past that limit.
timeout_status=70
build=build/fuzz

scripts/setup.sh "$build" -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DRIDESCENE_FUZZ=ON \
  -DRIDESCENE_TESTS=OFF -DRIDESCENE_BENCH=OFF -DRIDESCENE_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"

# Each line of the list: a target's name and its dictionary, if it has one.
declare -A dictionaries
targets=()
while read -r name dictionary; do
  [ -n "$name" ] || continue
  dictionaries[$name]="$dictionary"
  targets+=("$name")
done <"$build/fuzz-targets.txt"
if [ "$#" -gt 0 ]; then
  for name in "$@"; do
    [ -n "${dictionaries[$name]+known}" ] || { echo "no fuzz target $name" >&2; exit 2; }
  done
  targets=("$@")
fi

# The targets' files (data folders, store files) live in memory where the machine has a memory file system.
scratch_base="${TMPDIR:-/tmp}"
[ -d /dev/shm ] && [ -w /dev/shm ] && scratch_base=/dev/shm
scratch="$(mktemp -d "$scratch_base/ridescene-fuzz.XXXXXX")"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT
export RIDESCENE_FUZZ_SCRATCH="$scratch"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:allocator_may_return_null=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

mkdir -p "$build/logs"
for target in "${targets[@]}"; do
  seeds="fuzz/corpus/$target"
  [ -d "$seeds" ] || { echo "$target: no seed corpus in $seeds" >&2; exit 1; }
  # New inputs go to the build tree's corpus, which later runs start from; the seeds in the tree stay as they are.
  mkdir -p "$build/corpus/$target" "$build/findings/$target"
  options=(-max_total_time="$seconds" -timeout="$per_input" -timeout_exitcode="$timeout_status" -print_final_stats=1
    -artifact_prefix="$build/findings/$target/")
  [ -z "${dictionaries[$target]}" ] || options+=(-dict="fuzz/${dictionaries[$target]}")
  "$build/fuzz/fuzz_$target" "${options[@]}" "$build/corpus/$target" "$seeds" >"$build/logs/$target.log" 2>&1 &
  pids+=($!)
done

failed=0
timed_out=()
for i in "${!targets[@]}"; do
  target="${targets[$i]}"
  log="$build/logs/$target.log"
  status=0
  wait "${pids[$i]}" || status=$?
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  if [ "$status" -eq 0 ]; then
    echo "fuzz $target: ${runs:-?} inputs in ${seconds} s, no finding"
  elif [ "$status" -eq "$timeout_status" ]; then
    timed_out+=("$target")
  else
    failed=1
    echo "fuzz $target: FINDING (exit $status); input in $build/findings/$target/, log in $log" >&2
    grep -E "^(==[0-9]+==ERROR|SUMMARY|.*runtime error|Test unit written)" "$log" | head -n 20 >&2 || true
  fi
done
pids=()

# A machine busy with other work can hold any input past the limit. Such an input runs again alone, now that
# every target has stopped: only one that is slow by itself is a finding.
for target in "${timed_out[@]}"; do
  log="$build/logs/$target.log"
  input="$(sed -n 's/^Test unit written to //p' "$log" | tail -n 1)"
  if [ -n "$input" ] && "$build/fuzz/fuzz_$target" -timeout="$per_input" "$input" >>"$log" 2>&1; then
    mv "$input" "$(dirname "$input")/slow-under-load-$(basename "$input")"
    echo "fuzz $target: stopped on an input held past ${per_input} s while the machine was busy; alone it runs" \
      "in time, so it is no finding"
    continue
  fi
  failed=1
  echo "fuzz $target: FINDING: an input runs past ${per_input} s; it is in $build/findings/$target/, log in $log" >&2
done
exit "$failed"
