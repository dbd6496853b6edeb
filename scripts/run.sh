#!/usr/bin/env bash
# Builds Quillbrook and cleans a scratch copy of samples/ with quillbrook-cli, then shows what
# changed in each page (the old page is kept beside it as name + "~").
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh

cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)" --target quillbrook-cli

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quillbrook-samples.XXXXXX")
cp -r samples/. "$scratch"
echo "Cleaning a copy of samples/ in $scratch"
status=0
build/default/cli/quillbrook-cli clean "$scratch"/*.htm "$@" || status=$?

for page in "$scratch"/*.htm; do
  echo
  echo "=== $(basename "$page"): before (-) and after (+) ==="
  # Pages may be in Windows-1251; show them readable when they are.
  if iconv -f cp1251 -t utf-8 <"$page~" >/dev/null 2>&1 && grep -qi 'windows-1251' "$page~"; then
    diff -u <(iconv -f cp1251 -t utf-8 <"$page~") <(iconv -f cp1251 -t utf-8 <"$page") || true
  else
    diff -u --text "$page~" "$page" || true
  fi
done
echo
echo "The cleaned pages and their backups are in $scratch"
exit "$status"
