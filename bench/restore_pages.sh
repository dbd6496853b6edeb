#!/usr/bin/env bash
# `quillbrook-cli restore -r` of a folder of COUNT pages (default 4,000) that each have a backup:
# the pages in 40 sub-folders, each page a few KiB of "cleaned" text beside its backup, made
# afresh (and flushed with `sync`) before each run. Every quillbrook-cli given is timed on the
# same kind of tree, alternately, best of RUNS (default 3) each, so that two builds (the one
# before a change and the one after) are compared in one run on one disk.
# Usage: bench/restore_pages.sh [COUNT [RUNS]] [CLI...]   (default CLI build/default/cli/quillbrook-cli;
# the tree goes under $TMPDIR, default /var/tmp: a disk, not a tmpfs, where flushes cost nothing)
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-4000}
runs=${2:-3}
shift $(($# < 2 ? $# : 2))
clis=("$@")
[ ${#clis[@]} -eq 0 ] && clis=(build/default/cli/quillbrook-cli)
work=$(mktemp -d "${TMPDIR:-/var/tmp}/qb-restore.XXXXXX")
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }
best() { printf '%s\n' "$@" | sort -g | head -n1; }

# A page's text of about 4 KiB, and its original of about 6 KiB.
cleaned=$(printf '<p>cleaned text of a page, kept in place</p>\n%.0s' $(seq 90))
original=$(printf '<P STYLE="margin:0">the original text, as it was first</P>\n%.0s' $(seq 100))

make_tree() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree"
  local i folder
  for ((i = 0; i < count; i++)); do
    folder="$work/tree/part$((i % 40))"
    [ -d "$folder" ] || mkdir "$folder"
    printf '%s\n' "$cleaned" >"$folder/page$i.htm"
    printf '%s\n' "$original" >"$folder/page$i.htm~"
  done
  sync
}

declare -A times
for _ in $(seq "$runs"); do
  for cli in "${clis[@]}"; do
    make_tree
    t0=$(now)
    "$cli" restore -r "$work/tree" >/dev/null 2>"$work/err" || {
      tail -n 3 "$work/err"
      exit 1
    }
    t1=$(now)
    left=$(find "$work/tree" -name '*~' | wc -l)
    [ "$left" -eq 0 ] || { echo "$cli left $left backups"; exit 1; }
    times[$cli]+="$(echo "$t1 - $t0" | bc -l) "
  done
done
echo "restore -r of $count pages in 40 folders, best of $runs:"
for cli in "${clis[@]}"; do
  # shellcheck disable=SC2086
  printf '  %.3f s  %s\n' "$(best ${times[$cli]})" "$cli"
done
