#!/usr/bin/env bash
# Builds the libFuzzer targets (preset `fuzz`: clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for SECONDS (default 10) on a scratch copy of its seed
# corpus in fuzz/corpus/<target>/, so that fuzz/corpus itself is never written to. Fails on the
# first crash, sanitizer report, broken invariant or timeout, printing the path of the input
# that shows it. Run it longer for a real search, e.g. `scripts/fuzz.sh 600`.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-10}
case $seconds in
'' | *[!0-9]*)
  echo "usage: scripts/fuzz.sh [SECONDS]" >&2
  exit 2
  ;;
esac
scripts/bootstrap.sh

targets=(fuzz_cleaning_pass fuzz_style_filter fuzz_ad_remover fuzz_page_links)

echo "=== fuzz build ==="
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)"

work=$(mktemp -d "${TMPDIR:-/tmp}/quillbrook-fuzz.XXXXXX")
# The targets write their pages here; /dev/shm keeps that off the disk where it can.
scratch_base=/dev/shm
if [ ! -d "$scratch_base" ] || [ ! -w "$scratch_base" ]; then
  scratch_base=$work
fi
scratch=$(mktemp -d "$scratch_base/quillbrook-fuzz-pages.XXXXXX")
cleanup() { rm -rf "$scratch"; }
trap cleanup EXIT
export QB_FUZZ_SCRATCH=$scratch

status=0
for target in "${targets[@]}"; do
  echo "=== $target: ${seconds} s ==="
  corpus=$work/$target/corpus
  findings=$work/$target/findings
  mkdir -p "$corpus" "$findings"
  cp -r "fuzz/corpus/$target/." "$corpus"
  log=$work/$target/log
  # -timeout: no single input (the occasional linear time check on a 1 MiB page included) may
  # take this long. -max_len keeps the pages small enough for many runs a second.
  if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$root/build/fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=60 -max_len=8192 \
    -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$findings/" \
    "$corpus" >"$log" 2>&1; then
    status=1
    grep -E "invariant broken|ERROR: |SUMMARY: |Test unit written" "$log" || tail -n 30 "$log"
    for finding in "$findings"/*; do
      [ -e "$finding" ] && echo "FINDING ($target): $finding"
    done
    echo "full log: $log"
    continue
  fi
  grep -E "^#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units" "$log" || true
done

if [ "$status" -ne 0 ]; then
  echo "Fuzzing found a problem; the inputs above reproduce it: build/fuzz/fuzz/TARGET INPUT"
  exit 1
fi
rm -rf "$work"
echo "Fuzzing found nothing in ${seconds} s per target."
