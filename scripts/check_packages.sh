#!/usr/bin/env bash
# Builds the Debian packages from the default build (cmake --build --preset default --target
# package) and checks them: lintian finds no error, dpkg-shlibdeps computed the dependencies,
# each package holds exactly its files, the desktop entry and the AppStream metadata validate,
# and the command line unpacked into a scratch root tells the package's version and cleans a page
# as the build tree's does. Expects the default build to be there (scripts/test.sh builds it).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/default
out=$build/packages

fail() {
  echo "check_packages: $*" >&2
  exit 1
}

rm -f "$out"/*.deb
cmake --build --preset default --target package
desktop_deb=$(echo "$out"/quillbrook_*.deb)
cli_deb=$(echo "$out"/quillbrook-cli_*.deb)
[ -f "$desktop_deb" ] && [ -f "$cli_deb" ] || fail "expected one package of each in $out: $(ls "$out")"
version=$(dpkg-deb -f "$desktop_deb" Version)
[ "$(dpkg-deb -f "$cli_deb" Version)" = "$version" ] || fail "the two packages' versions differ"

echo "=== lintian ==="
# Warnings that are kept are listed, with the reason, in the README's packaging notes.
lintian --allow-root --fail-on error --display-info "$desktop_deb" "$cli_deb"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quillbrook-packages.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# Every file a package holds, and nothing else.
expect_files() {
  local deb=$1
  shift
  local root=$scratch/$(basename "$deb")
  dpkg-deb -x "$deb" "$root"
  diff -u <(printf '%s\n' "$@" | sort) <(cd "$root" && find . -type f -printf '%P\n' | sort) ||
    fail "$(basename "$deb") does not hold the files it should (- missing, + unexpected)"
}
expect_files "$desktop_deb" \
  usr/bin/quillbrook \
  usr/share/man/man1/quillbrook.1.gz \
  usr/share/quillbrook/help/HELP1.html \
  usr/share/quillbrook/help/en/HELP1.html \
  usr/share/quillbrook/translations/quillbrook_en.qm \
  usr/share/applications/org.quillbrook.Quillbrook.desktop \
  usr/share/icons/hicolor/scalable/apps/quillbrook.svg \
  usr/share/metainfo/org.quillbrook.Quillbrook.metainfo.xml \
  usr/share/lintian/overrides/quillbrook \
  usr/share/doc/quillbrook/copyright \
  usr/share/doc/quillbrook/changelog.gz
expect_files "$cli_deb" \
  usr/bin/quillbrook-cli \
  usr/share/man/man1/quillbrook-cli.1.gz \
  usr/share/bash-completion/completions/quillbrook-cli \
  usr/share/doc/quillbrook-cli/copyright \
  usr/share/doc/quillbrook-cli/changelog.gz

# Dependencies come from the binaries; libcurl, loaded only to check links, is recommended.
depends_on() {
  local deb=$1 field=$2 package=$3
  dpkg-deb -f "$deb" "$field" | tr ',' '\n' | grep -q "^ *$package\b" ||
    fail "$(basename "$deb"): $field lacks $package: $(dpkg-deb -f "$deb" "$field")"
}
depends_on "$desktop_deb" Depends libqt6widgets6
depends_on "$desktop_deb" Depends libc6
depends_on "$desktop_deb" Recommends libcurl4
depends_on "$cli_deb" Depends libstdc++6
depends_on "$cli_deb" Recommends libcurl4
if dpkg-deb -f "$cli_deb" Depends | grep -q qt6; then
  fail "quillbrook-cli depends on Qt: $(dpkg-deb -f "$cli_deb" Depends)"
fi

# Both packages unpacked into one root, as they are installed.
root=$scratch/root
dpkg-deb -x "$desktop_deb" "$root"
dpkg-deb -x "$cli_deb" "$root"
cmp help/HELP1.html "$root/usr/share/quillbrook/help/HELP1.html"
cmp help/en/HELP1.html "$root/usr/share/quillbrook/help/en/HELP1.html"
cmp build/default/app/translations/quillbrook_en.qm \
  "$root/usr/share/quillbrook/translations/quillbrook_en.qm"
zcat "$root/usr/share/doc/quillbrook/changelog.gz" | head -1 | grep -qF "($version)" ||
  fail "the changelog's latest entry is not $version"

echo "=== desktop entry and AppStream metadata ==="
entry=$root/usr/share/applications/org.quillbrook.Quillbrook.desktop
desktop-file-validate "$entry"
grep -qx 'Exec=quillbrook' "$entry" || fail "the desktop entry does not start quillbrook"
grep -qx 'Icon=quillbrook' "$entry" || fail "the desktop entry does not show the quillbrook icon"
# The menu speaks the session's language, as the windows do: English, and Russian for ru.
for key in GenericName Comment 'GenericName[ru]' 'Comment[ru]'; do
  awk -v key="$key" 'index($0, key "=") == 1 && length($0) > length(key) + 1 { found = 1 }
    END { exit !found }' "$entry" || fail "the desktop entry has no $key"
done
metainfo=$root/usr/share/metainfo/org.quillbrook.Quillbrook.metainfo.xml
appstreamcli validate --no-net --strict "$metainfo"
grep -qF "<release version=\"$version\"" "$metainfo" || fail "the metadata's release is not $version"

echo "=== the command line from the unpacked root ==="
cli=$root/usr/bin/quillbrook-cli
[ "$("$cli" --version)" = "quillbrook-cli $version" ] || fail "--version says: $("$cli" --version)"
page=$scratch/page.htm
printf '%s\n' '<html><head><style>p { color: red; margin: 0 }</style></head>' \
  '<body><p><span class="x">Hi</span> <img alt="" width="1" src="a.png"></p></body></html>' \
  >"$page"
cp "$page" "$scratch/original.htm"
expected=$("$build/cli/quillbrook-cli" clean --stdout "$page")
"$cli" clean "$page"
cmp -s "$page~" "$scratch/original.htm" || fail "the cleaned page's backup is not the original"
[ "$(cat "$page")" = "$expected" ] || fail "the packaged program cleaned the page differently"
! grep -q '<span' "$page" || fail "the page was not cleaned: $(cat "$page")"
echo "Packages checked: $(basename "$desktop_deb") $(basename "$cli_deb")"
