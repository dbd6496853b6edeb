#!/usr/bin/env bash
# Checks that every C++ source is formatted as .clang-format says and that the layer table of
# docs/ARCHITECTURE.md matches the folders' CMakeLists.txt, builds everything with
# warnings as errors, checks that no function outside the tests is longer than 60 lines, and runs
# every test (the default preset: GCC with Debian's packaging flags), compares the command
# line's local link check with an independent one over a damaged copy of two documentation
# sites (scripts/check_link_site.sh), cleans a copy of the SQLite documentation and checks that
# every page keeps its visible text, links, fragment targets and form fields
# (scripts/check_site_function.sh),
# checks that the translations of the windows (the .ts files) have no text left to translate
# and none that the sources no longer have, builds and checks the Debian packages from that build
# (scripts/check_packages.sh), builds the programs once more in a plain Release build (GCC at
# -O3, whose warnings differ), then builds and
# runs the suite once more with clang under AddressSanitizer and UndefinedBehaviorSanitizer, then
# the page I/O, page batch, cleaning and network tests under ThreadSanitizer (their code runs
# threads: the background flush, the rewrite lanes, the link probes), then runs each fuzz target for about ten
# seconds. Ends with the time each stage took.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh

timings=()
stage_name=
stage_start=0
stage() { # stage NAME: ends the stage before (noting its time) and starts the next
  local now
  now=$(date +%s)
  if [ -n "$stage_name" ]; then
    timings+=("$(printf '%5d s  %s' $((now - stage_start)) "$stage_name")")
  fi
  stage_name=$1
  stage_start=$now
  [ -n "$1" ] && echo "=== $1 ==="
  return 0
}
started=$(date +%s)

jobs=$(nproc)
build() { # build PRESET: configures and builds it
  stage "$1 configure and build"
  cmake --preset "$1"
  cmake --build --preset "$1" -j"$jobs"
}
run_tests() { # run_tests PRESET
  stage "$1 tests"
  ctest --preset "$1" -j"$jobs"
}

stage "formatting and the layer table"
scripts/check_format.sh
scripts/check_layer_table.py
build default
stage "function size"
scripts/check_function_size.sh build/default
run_tests default
stage "link site check"
scripts/check_link_site.sh build/default/cli/quillbrook-cli
# A tree nobody here wrote, cleaned under the defaults and with overrides removed everywhere:
# every page keeps its visible text, link values, working fragment links and form fields.
stage "SQLite documentation cleaned"
scripts/check_site_function.sh build/default/cli/quillbrook-cli /usr/share/doc/sqlite3
# Translations: every text of the windows translated, none left over (cmake/translations.cmake).
stage "translations"
cmake --build --preset default --target check_translations
stage "Debian packages"
scripts/check_packages.sh
build release # the programs only
build asan
run_tests asan
build tsan
run_tests tsan
stage "fuzz build and runs"
scripts/fuzz.sh 10
scripts/check_function_size.sh build/fuzz fuzz
stage ""

echo "=== where the time went ==="
printf '%s\n' "${timings[@]}"
printf '%5d s  in all\n' $(($(date +%s) - started))
