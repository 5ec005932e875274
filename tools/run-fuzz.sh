#!/bin/sh
# Runs every fuzz program of a fuzz build for SECONDS each (JOBS at once),
# growing a working corpus from the seed corpus. Prints one line per target:
# executions, coverage and features, and whether it found a crash, a hang
# (over 5 s) or a sanitizer report; exits 1 if any did.
# Usage: tools/run-fuzz.sh BUILD_DIR SECONDS [JOBS [NAME...]]
set -u
src=$(cd "$(dirname "$0")/.." && pwd)

if [ "${1:-}" = --one ]; then
  build=$2 seconds=$3 name=$4
  work="$build/fuzz-work/$name"
  mkdir -p "$work/corpus" "$work/crashes"
  dict=""
  [ -f "$src/fuzz/dict/$name.dict" ] && dict="-dict=$src/fuzz/dict/$name.dict"
  seeds="$src/fuzz/corpus/$name"
  if [ -f "$seeds/SEEDS" ]; then
    while read -r d; do [ -n "$d" ] && seeds="$seeds $src/$d"; done < "$seeds/SEEDS"
  fi
  # shellcheck disable=SC2086
  "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$work/crashes/" $dict \
      "$work/corpus" $seeds > "$work/log.txt" 2>&1
  rc=$?
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/log.txt" | grep -o '[0-9]*$')
  ft=$(grep -o 'ft: [0-9]*' "$work/log.txt" | tail -1 | grep -o '[0-9]*')
  cov=$(grep -o 'cov: [0-9]*' "$work/log.txt" | tail -1 | grep -o '[0-9]*')
  if [ $rc -eq 0 ]; then verdict=ok; else verdict="FAILED (see $work/log.txt)"; fi
  echo "$name: ${execs:-0} executions, cov ${cov:-0}, features ${ft:-0}: $verdict" > "$work/summary.txt"
  exit $rc
fi

build=$1
seconds=$2
jobs=${3:-$(nproc)}
shift 2; [ $# -gt 0 ] && shift
if [ $# -gt 0 ]; then
  names="$*"
else
  names=$(find "$build/fuzz" -maxdepth 1 -type f -perm -u+x -name 'fuzz_*' -printf '%f\n' | sed 's/^fuzz_//' | sort)
fi
# shellcheck disable=SC2086
printf '%s\n' $names | xargs -P "$jobs" -I NAME "$0" --one "$build" "$seconds" NAME
status=0
for n in $names; do
  cat "$build/fuzz-work/$n/summary.txt"
  grep -q ': ok$' "$build/fuzz-work/$n/summary.txt" || status=1
done
exit $status
