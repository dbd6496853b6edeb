#!/usr/bin/env bash
# A whole site of small pages: `quillbrook-cli clean` of every page of a tree against copying the
# tree and against the batch cleaner a user would otherwise pick.
#
# Builds a tree of COUNT pages of 2 to 100 KiB in nested folders from the pages of SOURCE
# (bench/make_page_tree.py), then times, alternately in one run, best of 3 each, every command on
# a fresh copy of the tree (copied and flushed before the clock starts):
#   - quillbrook-cli clean of every page, in one invocation, with the default switches, + sync;
#   - the same with --overrides off, + sync;
#   - cp -r of the tree + sync;
#   - tidy -m -q over the same pages + sync (Debian's tidy, installed by scripts/bootstrap.sh).
# and prints the ratios. The trailing sync costs the clean almost nothing (it flushes its pages
# itself) and keeps the four figures alike.
#
# Usage: bench/tree_vs_copy.sh [BUILD_DIR [SOURCE [COUNT]]]
#   BUILD_DIR default build/default (quillbrook-cli built there), SOURCE default ../shared/corpus,
#   COUNT default 5000.
# Needs about 4 times the tree's size free under $TMPDIR (default /var/tmp).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
source_dir=${2:-../shared/corpus}
count=${3:-5000}
cli=$(realpath "$build/cli/quillbrook-cli")
command -v tidy >/dev/null || { echo "tidy is missing: run scripts/bootstrap.sh" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/var/tmp}/qb-tree.XXXXXX")
trap 'rm -rf "$work"' EXIT

python3 bench/make_page_tree.py "$source_dir" "$count" "$work/pristine"
echo "tree: $(find "$work/pristine" -type f | wc -l) pages in" \
  "$(find "$work/pristine" -mindepth 1 -type d | wc -l) folders," \
  "$(du -sb "$work/pristine" | cut -f1) bytes, from $source_dir"

now() { date +%s.%N; }
elapsed() { echo "$2 - $1" | bc -l; }
best() { printf '%s\n' "$@" | sort -g | head -n1; }

fresh_tree() {
  rm -rf "$work/tree" "$work/copy"
  cp -a "$work/pristine" "$work/tree"
  sync
}

pages_of_tree() {
  find "$work/tree" -type f -name '*.htm' | LC_ALL=C sort
}

# Each prints the seconds of one timed run on a fresh tree.
run_clean() {
  fresh_tree
  mapfile -t pages < <(pages_of_tree)
  local t0 t1
  t0=$(now)
  if ! "$cli" clean "$@" "${pages[@]}" 2>"$work/clean.log"; then
    echo "the clean failed:" >&2
    tail -n 5 "$work/clean.log" >&2
    exit 1
  fi
  sync
  t1=$(now)
  elapsed "$t0" "$t1"
}

run_copy() {
  fresh_tree
  local t0 t1
  t0=$(now)
  cp -r "$work/tree" "$work/copy"
  sync
  t1=$(now)
  elapsed "$t0" "$t1"
}

run_tidy() {
  fresh_tree
  local t0 t1
  t0=$(now)
  # tidy's exit status tells of warnings and errors in the pages: not a failure of the run.
  pages_of_tree | tr '\n' '\0' | xargs -0 tidy -m -q >/dev/null 2>&1 || true
  sync
  t1=$(now)
  elapsed "$t0" "$t1"
}

clean_t=()
off_t=()
copy_t=()
tidy_t=()
for round in 1 2 3; do
  clean_t+=("$(run_clean)")
  off_t+=("$(run_clean --overrides off)")
  copy_t+=("$(run_copy)")
  tidy_t+=("$(run_tidy)")
  echo "round $round: clean ${clean_t[-1]} s, --overrides off ${off_t[-1]} s," \
    "cp -r + sync ${copy_t[-1]} s, tidy + sync ${tidy_t[-1]} s"
done
clean=$(best "${clean_t[@]}")
off=$(best "${off_t[@]}")
copy=$(best "${copy_t[@]}")
tidy_best=$(best "${tidy_t[@]}")
ratio() { echo "$1 / $2" | bc -l; }
printf 'best of 3: clean %.3f s, --overrides off %.3f s, cp -r + sync %.3f s, tidy + sync %.3f s\n' \
  "$clean" "$off" "$copy" "$tidy_best"
printf 'clean (defaults):      %.2fx cp -r + sync (goal: at most 2), %.3fx tidy + sync (goal: at most 0.1)\n' \
  "$(ratio "$clean" "$copy")" "$(ratio "$clean" "$tidy_best")"
printf 'clean --overrides off: %.2fx cp -r + sync (goal: at most 2), %.3fx tidy + sync (goal: at most 0.1)\n' \
  "$(ratio "$off" "$copy")" "$(ratio "$off" "$tidy_best")"
echo "load: $(uptime)"
