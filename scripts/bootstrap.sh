#!/usr/bin/env bash
# Installs the Debian packages Quillbrook needs to build, run and test, when they are missing.
# Safe to run again: it installs nothing that is already there.
set -euo pipefail

packages=(
  g++ cmake make ninja-build pkg-config
  clang clang-14 libclang-rt-14-dev clang-format clang-tidy
  libgtest-dev libgmock-dev libbenchmark-dev
  libcli11-dev
  libcurl4-openssl-dev
  qt6-base-dev
  # The programs' translations: lupdate, lrelease and CMake's LinguistTools package.
  qt6-tools-dev qt6-l10n-tools
  fonts-urw-base35 qt6-translations-l10n
  desktop-file-utils
  dpkg-dev file lintian appstream
  diffutils util-linux
  # The layer table check (scripts/check_layer_table.py) and the link site check.
  python3
  # The link test site of scripts/check_link_site.sh is made of copies of these HTML
  # documentation trees (3,400 pages, about 90 MB installed, with their style sheets, scripts
  # and pictures).
  python3.11-doc octave-doc
  # The SQLite documentation (770 pages with SQL samples full of "<", comments holding tags and
  # handlers holding ">"), which scripts/check_site_function.sh cleans in the test command.
  sqlite3-doc
  # Only for bench/tree_vs_copy.sh, which times the batch cleaner a user would otherwise pick.
  tidy
)

# The desktop walkthrough (scripts/desktop_walkthrough.sh) drives the program on a virtual X
# server with a window manager and takes screenshots.
if [ "${1:-}" = "--desktop-walkthrough" ]; then
  packages+=(xvfb x11-utils x11-apps xdotool openbox imagemagick)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
