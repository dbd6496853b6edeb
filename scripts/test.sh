#!/usr/bin/env bash
# Checks that every C++ source is formatted as .clang-format says, builds everything with
# warnings as errors and runs every test, builds and checks the Debian packages from that build
# (scripts/check_packages.sh), then builds and runs the
# suite once more under AddressSanitizer and UndefinedBehaviorSanitizer, then the page I/O,
# cleaning and network tests under ThreadSanitizer (their code runs threads: the background flush,
# the link probes), then runs each fuzz target for about ten seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh

echo "=== formatting ==="
scripts/check_format.sh

jobs=$(nproc)
for preset in default asan; do
  echo "=== $preset build ==="
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j"$jobs"
  echo "=== $preset tests ==="
  ctest --preset "$preset" -j"$jobs"
  if [ "$preset" = default ]; then
    echo "=== Debian packages ==="
    scripts/check_packages.sh
  fi
done

echo "=== tsan build ==="
cmake --preset tsan
cmake --build --preset tsan -j"$jobs"
echo "=== tsan tests ==="
ctest --preset tsan -j"$jobs"

scripts/fuzz.sh 10
