#!/usr/bin/env bash
# Runs two builds of quillbrook-cli over copies of the shared corpus and reports every file that
# differs between their results: each page, its backup and nothing else left behind, under four
# switch combinations of `clean`, each run both as one command over all pages (so the override
# tables see them all) and as one command per page, and `remove-ads` with the markers the host's
# blocks carry. Links are not checked: that would ask addresses other than loopback.
# EXTRA_NEW_ARGS, when set, is put after "clean" for the new build only (for instance
# "--jobs 2"), for comparing a run that must give the same bytes whatever it is asked.
#
#   scripts/compare_cli_outputs.sh OLD_CLI NEW_CLI [CORPUS_DIR]
#
# Exits 0 when every result is byte for byte the same, 1 otherwise.
set -euo pipefail

old=$(realpath "$1")
new=$(realpath "$2")
corpus=$(realpath "${3:-$(dirname "$0")/../../shared/corpus}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

combinations=(
  "defaults|clean"
  "all properties kept, overrides off|clean --keep-all --overrides off"
  "no properties kept, overrides everywhere|clean --keep-only color --drop color --overrides all --spans remove"
  "imports and spans kept, overrides outside tables|clean --imports keep --spans keep --overrides except-tables"
  "host's framing comments|remove-ads --start !--_following_code_added_by_server._PLEASE_REMOVE_-- --end !--_preceding_code_added_by_server._PLEASE_REMOVE_--"
  "host's trailing comment to its noscript end|remove-ads --start !--_text_below_generated_by_server._PLEASE_REMOVE_-- --end /noscript"
)

read -r -a extra <<<"${EXTRA_NEW_ARGS:-}"
runs=()
for combination in "${combinations[@]}"; do
  runs+=("all pages in one command|$combination")
  case ${combination#*|} in
  clean*) runs+=("one page per command|$combination") ;;
  esac
done

status=0
for run in "${runs[@]}"; do
  how=${run%%|*}
  combination=${run#*|}
  name="${combination%%|*}, $how"
  read -r -a arguments <<<"${combination#*|}"
  arguments=("${arguments[@]//_/ }")
  per=()
  [ "$how" = "one page per command" ] && per=(-n 1)
  for side in old new; do
    rm -rf "$work/$side"
    cp -r "$corpus" "$work/$side"
    # The corpus is read-only, and so would be its copies, which the commands refuse to change.
    chmod -R u+w "$work/$side"
    rm -f "$work/$side/MANIFEST.md"
    cli=(env "$old" "${arguments[0]}")
    [ "$side" = new ] && cli=(env "$new" "${arguments[0]}")
    [ "$side" = new ] && [ "${arguments[0]}" = clean ] && cli+=("${extra[@]}")
    (cd "$work/$side" && find . -type f -print0 | sort -z |
      xargs -0 "${per[@]}" "${cli[@]}" "${arguments[@]:1}" 2>&1 |
      sed "s#$work/$side/##g" >"$work/$side.out") || true
  done
  if diff -r "$work/old" "$work/new" >"$work/diff" && diff "$work/old.out" "$work/new.out" >/dev/null; then
    echo "same:    $name ($(find "$work/new" -type f | wc -l) files)"
  else
    echo "DIFFERS: $name"
    head -20 "$work/diff"
    diff "$work/old.out" "$work/new.out" | head -10 || true
    status=1
  fi
done
exit $status
