#!/usr/bin/env bash
# The local link check of a whole site against reading its pages: bench/links_vs_cat.sh CLI
# (CLI the quillbrook-cli executable).
#
# Builds the link test site (scripts/link_site/make_site.py, seed 1: 3,400 pages, about 80 MB),
# reads it once to warm the cache, then times alternately, best of 3 each:
#   - find SITE -type f \( -iname '*.htm*' -o -iname '*.php' \) -print0 | xargs -0 cat >/dev/null
#   - CLI links -r --format json SITE >/dev/null
# and prints both and their ratio. Then the peak resident memory of the link check on the site
# and on sites twice and four times as large (the damaged documentation copied into more
# sub-folders), to show how it grows with the number of pages. The peak is measured by
# peak_memory built beside CLI (../bench/peak_memory), else by /usr/bin/time.
# Needs about 600 MB free under $TMPDIR (default /var/tmp).
set -euo pipefail

if [ $# -ne 1 ] || [ ! -x "$1" ]; then
  echo "usage: $0 CLI (the quillbrook-cli executable)" >&2
  exit 2
fi
cli=$(realpath "$1")
make_site=$(dirname "$(realpath "$0")")/../scripts/link_site/make_site.py
work=$(mktemp -d "${TMPDIR:-/var/tmp}/qb-links-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

peak=$(dirname "$cli")/../bench/peak_memory
peak_of() { # peak_of SITE: prints the link check's peak resident memory in KiB
  if [ -x "$peak" ]; then
    "$peak" "$cli" links -r --format json "$1" 2>&1 >/dev/null | sed -n 's/^peak resident memory: \([0-9]*\) KiB$/\1/p'
  else
    /usr/bin/time -f %M "$cli" links -r --format json "$1" 2>&1 >/dev/null | tail -n 1
  fi
}

now() { date +%s.%N; }
best() { printf '%s\n' "$@" | sort -g | head -n 1; }

read_pages() {
  find "$1" -type f \( -iname '*.htm*' -o -iname '*.php' \) -print0 | xargs -0 cat >/dev/null
}

check_links() {
  local status=0
  "$cli" links -r --format json "$1" >/dev/null 2>&1 || status=$?
  if [ "$status" -gt 1 ]; then
    echo "the link check failed with status $status" >&2
    exit 1
  fi
}

timed() { # timed COMMAND...: prints the seconds it took
  local t0 t1
  t0=$(now)
  "$@"
  t1=$(now)
  echo "$t1 - $t0" | bc -l
}

python3 "$make_site" --seed 1 "$work/site" >/dev/null
echo "site: $(du -sb "$work/site" | cut -f1) bytes;" \
  "$(find "$work/site" -type f \( -iname '*.htm*' -o -iname '*.php' \) | wc -l) pages read by cat," \
  "$(find "$work/site" -type f \( -iname '*.htm*' -o -iname '*.php' \) ! -name '*~' | wc -l) checked by links"
read_pages "$work/site"
check_links "$work/site"

cat_times=()
link_times=()
for _ in 1 2 3; do
  cat_times+=("$(timed read_pages "$work/site")")
  link_times+=("$(timed check_links "$work/site")")
done
cat_best=$(best "${cat_times[@]}")
link_best=$(best "${link_times[@]}")
printf 'find | xargs cat:   %.3f s (best of 3)\n' "$cat_best"
printf 'links -r:           %.3f s (best of 3)\n' "$link_best"
printf 'ratio links / cat:  %.1f\n' "$(echo "$link_best / $cat_best" | bc -l)"

echo "peak resident memory of links -r:"
printf '  x1: %8s KiB\n' "$(peak_of "$work/site")"
for copies in 2 4; do
  python3 "$make_site" --seed 1 --copies "$copies" "$work/site-$copies" >/dev/null
  pages=$(find "$work/site-$copies" -type f \( -iname '*.htm*' -o -iname '*.php' \) ! -name '*~' | wc -l)
  printf '  x%d: %8s KiB (%d pages)\n' "$copies" "$(peak_of "$work/site-$copies")" "$pages"
  rm -rf "${work:?}/site-$copies"
done
