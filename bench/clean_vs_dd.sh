#!/usr/bin/env bash
# Whole-process figures of `quillbrook-cli clean`:
#  1. a 100 MiB page cleaned, against dd copying the same bytes with a flush to disk
#     (dd if=PAGE of=COPY bs=1M conv=fsync), both timed in this one run, best of 5 each; and the
#     clean with style overrides removed (two sweeps) against the clean without (one sweep);
#  2. the peak memory while cleaning a 1 GiB page.
# Usage: bench/clean_vs_dd.sh [BUILD_DIR]   (default build/default; build it first)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
cli=$build/cli/quillbrook-cli
make_page=$build/bench/make_page
peak=$build/bench/peak_memory
work=$(mktemp -d "${TMPDIR:-/var/tmp}/qb-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }
elapsed() { echo "$2 - $1" | bc -l; }
best() { printf '%s\n' "$@" | sort -g | head -n1; }

"$make_page" 100 "$work/page.orig"
size=$(stat -c %s "$work/page.orig")
echo "page: $size bytes of typical markup"

# Best of 5 wall times of one command run on a fresh copy of the page.
time_clean() {
  local times=()
  for i in 1 2 3 4 5; do
    cp "$work/page.orig" "$work/page.htm"
    rm -f "$work/page.htm~"
    sync
    t0=$(now); "$cli" clean "$@" "$work/page.htm" 2>/dev/null; t1=$(now)
    times+=("$(elapsed "$t0" "$t1")")
  done
  best "${times[@]}"
}

dd_times=()
for i in 1 2 3 4 5; do
  rm -f "$work/copy"
  sync
  t0=$(now); dd if="$work/page.orig" of="$work/copy" bs=1M conv=fsync status=none; t1=$(now)
  dd_times+=("$(elapsed "$t0" "$t1")")
done
dd_time=$(best "${dd_times[@]}")
clean=$(time_clean)
clean_off=$(time_clean --overrides off)
clean_all=$(time_clean --overrides all)
printf 'dd conv=fsync:                        %.3f s (best of 5)\n' "$dd_time"
printf 'quillbrook-cli clean (defaults):      %.3f s (best of 5), %.2fx dd (goal: at most 2)\n' \
  "$clean" "$(echo "$clean / $dd_time" | bc -l)"
printf 'clean --overrides off (one sweep):    %.3f s\n' "$clean_off"
printf 'clean --overrides all (two sweeps):   %.3f s, %.2fx the one-sweep clean (goal: at most 2)\n' \
  "$clean_all" "$(echo "$clean_all / $clean_off" | bc -l)"

rm -f "$work"/*
"$make_page" 1024 "$work/big.htm"
echo "1 GiB page: $(stat -c %s "$work/big.htm") bytes"
"$peak" "$cli" clean "$work/big.htm" 2>&1 | grep -E 'peak|cleaned'
