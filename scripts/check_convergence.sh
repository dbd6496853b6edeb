#!/usr/bin/env bash
# Cleans a copy of a tree with `quillbrook-cli clean -r` and checks what a user of a formatter
# expects of it: no file outside the pages is changed, a second `clean -r --check` with the same
# switches finds nothing to change, and a second `clean -r` writes no file and makes no backup
# (every file's inode, size and modification time as after the first run).
#
#   scripts/check_convergence.sh CLI TREE [CLEAN_SWITCHES...]
#
# Prints what it found and exits 0 when all three hold, 1 otherwise.
set -euo pipefail
cli=$(realpath "$1")
tree=$(realpath "$2")
shift 2
work=$(mktemp -d "${TMPDIR:-/tmp}/qb-convergence.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -r "$tree" "$work/tree"
cd "$work/tree"
listing() { find . -type f -printf '%i %s %T@ %p\n' | sort -k4; }
sums() { find . -type f ! -name '*~' -print0 | sort -z | xargs -0 md5sum; }
sums >"$work/before.sums"
status=0
"$cli" clean -r "$@" . 2>"$work/first.err" || true
tail -n 1 "$work/first.err"
# A file without a backup was not cleaned: its bytes must be as they were.
changedOthers=$(while read -r sum name; do
  [ -e "$name~" ] || [ "$(md5sum <"$name" | cut -d' ' -f1)" = "$sum" ] || echo "$name"
done <"$work/before.sums")
echo "pages cleaned: $(find . -name '*~' | wc -l) of $(wc -l <"$work/before.sums") files"
if [ -n "$changedOthers" ]; then
  echo "files changed without a backup:" >&2
  echo "$changedOthers" | head -n 5 >&2 || true
  status=1
fi
# Exit status 3 tells of pages that cannot be cleaned at all (a binary file under the mask):
# they failed in the first run too, and are no change a second run would make.
checked=0
"$cli" clean -r --check "$@" . >"$work/check.out" 2>"$work/check.err" || checked=$?
if [ "$checked" -ne 0 ] && [ "$checked" -ne 3 ] || [ -s "$work/check.out" ]; then
  echo "second clean --check: exit status $checked, $(wc -l <"$work/check.out") pages would change" >&2
  head -n 5 "$work/check.out" >&2 || true
  status=1
else
  echo "second clean --check: nothing would change (exit status $checked)"
fi
listing >"$work/after-first"
"$cli" clean -r "$@" . 2>"$work/second.err" || true
tail -n 1 "$work/second.err"
listing >"$work/after-second"
if diff -q "$work/after-first" "$work/after-second" >/dev/null; then
  echo "second clean: no file written, no backup made ($(wc -l <"$work/after-second") files)"
else
  echo "second clean: $(diff "$work/after-first" "$work/after-second" | grep -c '^>') files written or made" >&2
  diff "$work/after-first" "$work/after-second" | head -n 6 >&2 || true
  status=1
fi
# Only pages have backups: no other file was touched by either run.
touchedOthers=$(find . -name '*~' | sed 's/~$//' | grep -v -E '\.(htm[^/]*|php)$' || true)
if [ -n "$touchedOthers" ]; then
  echo "files other than pages were cleaned:" >&2
  echo "$touchedOthers" | head -n 5 >&2 || true
  status=1
fi
exit $status
