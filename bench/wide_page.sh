#!/usr/bin/env bash
# `quillbrook-cli clean` of a UTF-16 page beside the same text in a single-byte page: a page of
# typical markup of SIZE_MIB (default 512) in windows-1251, and the same page in UTF-16LE with
# its mark (twice the bytes: 1 GiB by default), each cleaned on a fresh copy (wall time, best of
# RUNS, default 2), then the peak memory while cleaning the UTF-16 page (`peak_memory`).
# Usage: bench/wide_page.sh [BUILD_DIR [SIZE_MIB [RUNS]]]   (default build/default; needs
# quillbrook-cli, make_page and peak_memory built there, and iconv; about 5 times SIZE_MIB free
# under $TMPDIR, default /var/tmp)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
mib=${2:-512}
runs=${3:-2}
cli=$build/cli/quillbrook-cli
make_page=$build/bench/make_page
peak=$build/bench/peak_memory
work=$(mktemp -d "${TMPDIR:-/var/tmp}/qb-wide.XXXXXX")
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }
best() { printf '%s\n' "$@" | sort -g | head -n1; }

"$make_page" "$mib" "$work/single.orig"
{ printf '\xff\xfe'; iconv -f WINDOWS-1251 -t UTF-16LE "$work/single.orig"; } >"$work/wide.orig"
echo "single-byte page: $(stat -c %s "$work/single.orig") bytes"
echo "UTF-16LE page:    $(stat -c %s "$work/wide.orig") bytes"

# Best wall time of cleaning a fresh copy of the page named by $1.
time_clean() {
  local times=()
  for _ in $(seq "$runs"); do
    cp "$work/$1.orig" "$work/page.htm"
    rm -f "$work/page.htm~"
    sync
    t0=$(now); "$cli" clean "$work/page.htm" 2>/dev/null; t1=$(now)
    times+=("$(echo "$t1 - $t0" | bc -l)")
  done
  best "${times[@]}"
}

single=$(time_clean single)
wide=$(time_clean wide)
printf 'clean, single-byte page: %.3f s\n' "$single"
printf 'clean, UTF-16LE page:    %.3f s (%.2fx the single-byte page)\n' "$wide" \
  "$(echo "$wide / $single" | bc -l)"
cp "$work/wide.orig" "$work/page.htm"
rm -f "$work/page.htm~"
"$peak" "$cli" clean "$work/page.htm" 2>&1 | grep -E 'peak|cleaned'
