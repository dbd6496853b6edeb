#!/usr/bin/env bash
# Compares two walkthroughs' screenshots (scripts/desktop_walkthrough.sh OLD and NEW folders)
# pixel for pixel: the numbered shots of fixed states, not the gauge's shots taken while a
# command runs, whose moments differ from run to run.
#
#   scripts/compare_screenshots.sh OLD_FOLDER NEW_FOLDER
#
# Prints each shot's count of differing pixels (ImageMagick's compare -metric AE) and exits 0
# when every shot is the same, 1 otherwise.
set -euo pipefail
old=$1
new=$2
status=0
for shot in "$old"/[0-9]*.png; do
  name=$(basename "$shot")
  if [ ! -e "$new/$name" ]; then
    echo "missing: $name"
    status=1
    continue
  fi
  differing=$(compare -metric AE "$shot" "$new/$name" null: 2>&1) || true
  echo "$differing  $name"
  [ "$differing" = 0 ] || status=1
done
exit $status
