#!/usr/bin/env bash
# scripts/check_site_function.sh CLI TREE: cleans copies of the site under TREE with the command
# line CLI (quillbrook-cli) under the default switches and under "--overrides all", and tells
# with qb_site_check what each cleaned copy lost of what makes the site work (link values,
# fragment links that found their target, form fields) and which pages' visible text changed.
# TREE itself is only read.
#
# qb_site_check is looked for in $QB_SITE_CHECK, then beside CLI's build (../tests/qb_site_check),
# then on the PATH. Exits 1 when a cleaned copy lost anything or a cleaning run could not go
# through (pages the cleaner refused, left as they were, are only told), 2 on wrong arguments,
# 0 otherwise.
set -euo pipefail

if [ $# -ne 2 ] || [ ! -x "$1" ] || [ ! -d "$2" ]; then
  echo "usage: $0 CLI TREE (CLI an executable, TREE a folder)" >&2
  exit 2
fi
cli=$(realpath "$1")
tree=$(realpath "$2")
check=${QB_SITE_CHECK:-$(dirname "$cli")/../tests/qb_site_check}
if [ ! -x "$check" ]; then
  check=$(command -v qb_site_check || true)
fi
if [ -z "$check" ]; then
  echo "$0: qb_site_check not found (build it, or name it in QB_SITE_CHECK)" >&2
  exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/qb-site-function-XXXXXX")
trap 'rm -rf "$work"' EXIT

status=0
run() {
  local name=$1
  shift
  local before="$work/$name/before" after="$work/$name/after"
  mkdir -p "$work/$name"
  # Symbolic links are copied as what they name, so that no page of a copy leads back into
  # TREE (the cleaner cleans the page a selected link names); the copies must be writable
  # whatever TREE's permissions are.
  cp -RL "$tree" "$before"
  cp -RL "$tree" "$after"
  chmod -R u+w "$before" "$after"
  echo "== $name: $cli clean -r $*"
  local cleaned=0
  "$cli" clean -r "$@" "$after" >"$work/$name/clean.log" 2>&1 || cleaned=$?
  if [ "$cleaned" -ne 0 ]; then
    # Status 1: some pages failed and were left as they were, which loses nothing.
    echo "$name: the cleaning run ended with status $cleaned; its last lines:"
    tail -n 20 "$work/$name/clean.log"
    if [ "$cleaned" -ne 1 ]; then
      status=1
    fi
  fi
  local checked=0
  "$check" "$before" "$after" || checked=$?
  if [ "$checked" -ne 0 ]; then
    status=1
  fi
  rm -rf "${work:?}/$name"
}

run defaults
run overrides-all --overrides all
exit "$status"
