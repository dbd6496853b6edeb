#!/usr/bin/env bash
# Builds Quillbrook and starts the desktop program on a scratch copy of samples/: the file list
# shows that folder, so pick pages there and press "применить". The old page stays beside the
# cleaned one as name + "~". With no display to show windows on, the command-line program cleans
# the copy instead and shows what changed in each page.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/bootstrap.sh

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quillbrook-samples.XXXXXX")
cp -r samples/. "$scratch"

cmake --preset default >/dev/null

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  cmake --build --preset default -j"$(nproc)" --target quillbrook
  echo "Starting Quillbrook in a copy of samples/: $scratch"
  cd "$scratch"
  exec "$root/build/default/app/quillbrook" "$@"
fi

echo "No display is available (neither DISPLAY nor WAYLAND_DISPLAY is set), so the desktop"
echo "program cannot show its windows. Running the command-line demo instead."
echo
cmake --build --preset default -j"$(nproc)" --target quillbrook-cli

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
