#!/bin/sh
# Runs every fuzz program of a fuzz build for SECONDS each (JOBS at once),
# growing a working corpus from the seed corpus. Each program brings its own
# -max_len (fuzz/CMakeLists.txt). Prints one line per target: executions
# (and per second), coverage, features and the size of the working corpus,
# and what it found: a crash, a hang (over 5 s), running out of memory or a
# sanitizer report, with the input that shows it. Exits 1 if any did.
# Usage: tools/run-fuzz.sh BUILD_DIR SECONDS [JOBS [NAME...]]
set -u
src=$(cd "$(dirname "$0")/.." && pwd)

# The number after the last match of PATTERN in the log, 0 when none.
number() { n=$(grep -o "$1[0-9]*" "$log" | tail -1 | grep -o '[0-9]*$'); echo "${n:-0}"; }

# What a failed run found, from libFuzzer's and the sanitizers' own lines.
finding() {
  if grep -q 'ERROR: libFuzzer: timeout' "$log"; then echo "hang (an input ran over 5 s)"
  elif grep -q 'ERROR: libFuzzer: out-of-memory' "$log"; then echo "out of memory ($(grep -o 'out-of-memory ([^)]*)' "$log" | head -1))"
  elif grep -q 'ERROR: LeakSanitizer' "$log"; then echo "LeakSanitizer: memory leak"
  elif grep -q 'ERROR: AddressSanitizer' "$log"; then
    echo "AddressSanitizer: $(grep -o 'ERROR: AddressSanitizer: [^ ]*' "$log" | head -1 | sed 's/.*: //')"
  elif grep -q 'runtime error:' "$log"; then
    echo "UndefinedBehaviorSanitizer: $(grep -m1 'runtime error:' "$log" | sed 's/.*runtime error: //')"
  elif grep -q 'ERROR: libFuzzer: deadly signal' "$log"; then echo "crash (deadly signal)"
  elif grep -q 'ERROR: libFuzzer: fuzz target exited' "$log"; then echo "the target exited"
  elif grep -q 'ERROR: libFuzzer' "$log"; then grep -m1 -o 'ERROR: libFuzzer: .*' "$log"
  else echo "stopped with exit code $1"
  fi
}

if [ "${1:-}" = --one ]; then
  build=$2 seconds=$3 name=$4
  work="$build/fuzz-work/$name"
  log="$work/log.txt"
  mkdir -p "$work/corpus" "$work/crashes"
  rm -f "$work/summary.txt"
  if [ ! -x "$build/fuzz/fuzz_$name" ]; then
    echo "$name: FAILED, no program $build/fuzz/fuzz_$name" > "$work/summary.txt"
    exit 1
  fi
  dict=""
  [ -f "$src/fuzz/dict/$name.dict" ] && dict="-dict=$src/fuzz/dict/$name.dict"
  seeds="$src/fuzz/corpus/$name"
  if [ -f "$seeds/SEEDS" ]; then
    while read -r d; do [ -n "$d" ] && seeds="$seeds $src/$d"; done < "$seeds/SEEDS"
  fi
  # Targets whose readers take a path rewrite one small file per input; on a
  # disk file system each truncate and rewrite waits for the disk, so the
  # scratch folder goes to memory where there is one.
  scratch=""
  if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    scratch=$(mktemp -d /dev/shm/qm-fuzz-XXXXXX) && export TMPDIR="$scratch"
  fi
  # shellcheck disable=SC2086
  UBSAN_OPTIONS=print_stacktrace=1 \
  "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$work/crashes/" $dict \
      "$work/corpus" $seeds > "$log" 2>&1
  rc=$?
  # CPU time of the fuzz program (user and system), from the shell's account
  # of its children.
  times > "$work/times.txt"
  cpu=$(tail -1 "$work/times.txt" | awk '{ n = 0; for (i = 1; i <= 2; i++) { split($i, t, "m"); n += t[1] * 60 + t[2] } printf "%d", n }')
  [ -n "$scratch" ] && rm -rf "$scratch"
  line="$name: $(number 'stat::number_of_executed_units: *') executions ($(number 'stat::average_exec_per_sec: *')/s, $cpu CPU-seconds),"
  line="$line cov $(number ' cov: '), features $(number ' ft: '), corpus $(find "$work/corpus" -type f | wc -l) inputs"
  if [ $rc -eq 0 ]; then
    echo "$line: ok" > "$work/summary.txt"
  else
    input=$(grep -o 'Test unit written to .*' "$log" | tail -1 | sed 's/Test unit written to //')
    echo "$line: FAILED, $(finding $rc)${input:+, input $input} (see $log)" > "$work/summary.txt"
  fi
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
if [ -z "$names" ]; then
  echo "no fuzz programs in $build/fuzz" >&2
  exit 1
fi
# shellcheck disable=SC2086
printf '%s\n' $names | xargs -P "$jobs" -I NAME "$0" --one "$build" "$seconds" NAME
status=0
for n in $names; do
  summary="$build/fuzz-work/$n/summary.txt"
  if [ -f "$summary" ]; then
    cat "$summary"
    grep -q ': ok$' "$summary" || status=1
  else
    echo "$n: FAILED, no result"
    status=1
  fi
done
exit $status
