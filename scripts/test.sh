#!/usr/bin/env bash
# Checks that every C++ source is formatted as .clang-format says, builds everything with
# warnings as errors and runs every test (the default preset: GCC with Debian's packaging flags),
# builds and checks the Debian packages from that build (scripts/check_packages.sh), builds the
# programs once more in a plain Release build (GCC at -O3, whose warnings differ), then builds and
# runs the suite once more with clang under AddressSanitizer and UndefinedBehaviorSanitizer, then
# the page I/O, cleaning and network tests under ThreadSanitizer (their code runs threads: the
# background flush, the rewrite lanes, the link probes), then runs each fuzz target for about ten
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
stage "formatting"
scripts/check_format.sh

stage "default configure"
cmake --preset default
stage "default build"
cmake --build --preset default -j"$jobs"
stage "default tests"
ctest --preset default -j"$jobs"
stage "Debian packages"
scripts/check_packages.sh

stage "release configure and build (programs only)"
cmake --preset release
cmake --build --preset release -j"$jobs"

stage "asan configure"
cmake --preset asan
stage "asan build"
cmake --build --preset asan -j"$jobs"
stage "asan tests"
ctest --preset asan -j"$jobs"

stage "tsan configure and build"
cmake --preset tsan
cmake --build --preset tsan -j"$jobs"
stage "tsan tests"
ctest --preset tsan -j"$jobs"

stage "fuzz build and runs"
scripts/fuzz.sh 10
stage ""

echo "=== where the time went ==="
printf '%s\n' "${timings[@]}"
printf '%5d s  in all\n' $(($(date +%s) - started))
