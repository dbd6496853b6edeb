#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test, then builds and runs the
# suite once more under AddressSanitizer and UndefinedBehaviorSanitizer, then runs each fuzz
# target for about ten seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh

jobs=$(nproc)
for preset in default asan; do
  echo "=== $preset build ==="
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j"$jobs"
  echo "=== $preset tests ==="
  ctest --preset "$preset" -j"$jobs"
done

scripts/fuzz.sh 10
