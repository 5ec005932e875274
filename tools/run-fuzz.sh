#!/bin/sh
# Runs every fuzz program of a fuzz build for SECONDS each (one process per
# target, JOBS at a time), growing a working corpus from the seed corpus.
# Prints one line per target: executions, coverage (features) and whether
# it found a crash, a hang (over 5 s) or a sanitizer report; exits 1 if any did.
# Usage: tools/run-fuzz.sh BUILD_DIR SECONDS [JOBS]
set -u
build=$1
seconds=$2
jobs=${3:-$(nproc)}
src=$(cd "$(dirname "$0")/.." && pwd)
work="$build/fuzz-work"
mkdir -p "$work"
run_one() {
  name=$1
  corpus="$work/$name/corpus"
  mkdir -p "$corpus" "$work/$name/crashes"
  dict=""
  [ -f "$src/fuzz/dict/$name.dict" ] && dict="-dict=$src/fuzz/dict/$name.dict"
  seeds="$src/fuzz/corpus/$name"
  if [ -f "$seeds/SEEDS" ]; then
    while read -r d; do [ -n "$d" ] && seeds="$seeds $src/$d"; done < "$seeds/SEEDS"
  fi
  # shellcheck disable=SC2086
  "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$work/$name/crashes/" $dict \
      "$corpus" $seeds > "$work/$name/log.txt" 2>&1
  rc=$?
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name/log.txt" | grep -o '[0-9]*$')
  ft=$(grep -o 'ft: [0-9]*' "$work/$name/log.txt" | tail -1 | grep -o '[0-9]*')
  cov=$(grep -o 'cov: [0-9]*' "$work/$name/log.txt" | tail -1 | grep -o '[0-9]*')
  if [ $rc -eq 0 ]; then verdict=ok; else verdict="FAILED (see $work/$name/log.txt)"; fi
  echo "$name: ${execs:-0} executions, cov ${cov:-0}, features ${ft:-0}: $verdict"
  [ $rc -eq 0 ]
}
names=$(find "$build/fuzz" -maxdepth 1 -type f -perm -u+x -name 'fuzz_*' -printf '%f\n' | sed 's/^fuzz_//' | sort)
status=0
running=0
for n in $names; do
  ( run_one "$n" ) > "$work/$n.summary" 2>&1 &
  running=$((running + 1))
  if [ $running -ge "$jobs" ]; then wait -n 2>/dev/null || wait; running=$((running - 1)); fi
done
wait
for n in $names; do
  cat "$work/$n.summary"
  grep -q ': ok$' "$work/$n.summary" || status=1
done
exit $status
