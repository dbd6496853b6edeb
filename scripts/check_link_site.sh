#!/usr/bin/env bash
# scripts/check_link_site.sh CLI: the local link check of the command line CLI (quillbrook-cli)
# against an independent one (scripts/link_site/check_links.py, Python's standard library only)
# over the link test site.
#
# First checks the independent checker against its known answers (test_check_links.py), then
# builds the site in a temporary folder (scripts/link_site/make_site.py, seed 1: the Debian
# python3.11-doc and octave-doc trees damaged, plus the hand-written pages), runs
# `CLI links -r --format json SITE` (which must exit 1: the site has broken links) and
# check_links.py, and compares the two reports: the page and link totals and the broken links
# as (page, line, column, link, reason). Every difference is printed, each way. Also checks that
# each kind of damage shows in the report, so that a damage step that stops working is noticed.
# Runs offline (no --web). Exits 1 on any difference or failure, 2 on wrong arguments.
set -euo pipefail

if [ $# -ne 1 ] || [ ! -x "$1" ]; then
  echo "usage: $0 CLI (the quillbrook-cli executable)" >&2
  exit 2
fi
cli=$(realpath "$1")
here=$(dirname "$(realpath "$0")")/link_site

work=$(mktemp -d "${TMPDIR:-/tmp}/qb-link-site-XXXXXX")
trap 'rm -rf "$work"' EXIT

if ! python3 "$here/test_check_links.py" >"$work/self-test.log" 2>&1; then
  cat "$work/self-test.log"
  echo "$0: check_links.py fails its own tests" >&2
  exit 1
fi

if ! "$cli" links --help >/dev/null 2>&1; then
  echo "$0: $cli has no working 'links' subcommand ('$cli links --help' fails)" >&2
  exit 1
fi

site=$work/site

python3 "$here/make_site.py" --seed 1 "$site" | sed 's/^/site: /'

# The two checks run side by side; each must exit 1 (the site has broken links).
python3 "$here/check_links.py" "$site" >"$work/ours.json" &
ours=$!
status=0
"$cli" links -r --format json "$site" >"$work/cli.json" 2>"$work/cli.err" || status=$?
ours_status=0
wait "$ours" || ours_status=$?
if [ "$status" -ne 1 ]; then
  echo "$0: '$cli links -r --format json SITE' exited $status, not 1; its last messages:" >&2
  tail -n 20 "$work/cli.err" >&2
  exit 1
fi
if [ "$ours_status" -ne 1 ]; then
  echo "$0: check_links.py exited $ours_status, not 1" >&2
  exit 1
fi

result=0
python3 "$here/compare_reports.py" --damage "$work/ours.json" "$site" || result=1
python3 "$here/compare_reports.py" "$work/ours.json" "$work/cli.json" || result=1
exit "$result"
