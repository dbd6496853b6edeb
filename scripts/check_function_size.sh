#!/usr/bin/env bash
# Fails when a function outside the tests is longer than 60 lines (clang-tidy's
# readability-function-size, which counts the lines of the body), so that functions stay small
# enough to read at a glance. It checks the sources that BUILD_DIR's compile_commands.json
# compiles (the default build: the programs, the layers, the benchmarks; the fuzz build: the fuzz
# targets), those of FOLDER... only when any are named.
#
#   scripts/check_function_size.sh BUILD_DIR [FOLDER...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
shift
filter='.'
if [ $# -gt 0 ]; then
  filter="^($(
    IFS='|'
    echo "$*"
  ))/"
fi
mapfile -t sources < <(git ls-files '*.cpp' | grep -v '^tests/' | grep -E "$filter")
# Each source that the build compiles; run-clang-tidy takes them as patterns.
checked=()
for source in "${sources[@]}"; do
  grep -q "\"file\": \"$PWD/$source\"" "$build/compile_commands.json" && checked+=("$PWD/$source")
done
report=$(run-clang-tidy -quiet -p "$build" -j"$(nproc)" -checks='-*,readability-function-size' \
  -config='{CheckOptions: [{key: readability-function-size.LineThreshold, value: 60}]}' \
  "${checked[@]}" 2>/dev/null | grep -a 'warning:' | sed 's/\x1b\[[0-9;]*m//g' | sort -u) || true
if [ -n "$report" ]; then
  echo "$report"
  echo "functions longer than 60 lines: split them" >&2
  exit 1
fi
echo "no function longer than 60 lines in ${#checked[@]} sources"
