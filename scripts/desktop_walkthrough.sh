#!/usr/bin/env bash
# Walks through the desktop program as a person would, on a virtual X server with a window
# manager, and leaves screenshots to look at:
#   scripts/desktop_walkthrough.sh [SCREENSHOT_FOLDER]      (default: build/walkthrough)
# It builds the program, starts it on a scratch copy of samples/ plus a 50 MB page, and drives it
# with xdotool: apply on a sample page and its message, the settings window closed by the window
# manager, the ad remover with its input-error message and closed by the window manager, the
# ad remover with Cyrillic markers over a Windows-1251 page, a UTF-8 page and a page without the
# block (the first two cut, their files deleted, one message naming the third), apply on three
# pages stopped after the second by the "Остановить" of its box, the 50 MB page with screenshots
# taken while the gauge climbs, the option boxes after a few clicks, a page and its backup
# selected for apply (the backup left out and counted), "~" on a backup whose page is there (the
# message names it), a double click on delete (the page goes to the trash, the second click finds
# nothing selected), apply with nothing selected, "~" bringing the backup back as the page, and
# "закрыть". It checks that the program is still running after every message and window
# close, and that it ends with status 0 on "закрыть"; the screenshots are for a person to look at
# (the gauge strip shows the gauge in every shot taken during the long command). The program
# speaks the language of the session's locale: LANG=en_US.UTF-8 shows its English windows.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
shots=$(realpath -m "${1:-build/walkthrough}")
# The program speaks the language of the caller's locale (LANG, LC_ALL, LANGUAGE); the tools that
# drive it search and type Cyrillic text, which needs a UTF-8 locale whatever the caller's is.
program_locale=(env -u LC_ALL)
if [ -n "${LC_ALL:-}" ]; then
  program_locale=(env "LC_ALL=$LC_ALL")
fi
export LC_ALL=C.UTF-8
scripts/bootstrap.sh --desktop-walkthrough

cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)" --target quillbrook make_page >/dev/null

rm -rf "$shots"
mkdir -p "$shots"
# The pages lie in a folder of a fixed name, which the folder list and the status bar show, so
# that two walkthroughs' screenshots of the same program are alike pixel for pixel (compare
# -metric AE); one walkthrough runs at a time.
scratch=${TMPDIR:-/tmp}/quillbrook-walkthrough
rm -rf "$scratch" "$scratch.display" "$scratch.home"
mkdir "$scratch"
# The program's home and trash lie beside the pages, on their disk: deletes go to that trash,
# never to the real user's.
mkdir -p "$scratch.home/data"
cp -r samples/. "$scratch"
build/default/bench/make_page 50 "$scratch/zz-big.htm"
# Pages whose block is framed by Cyrillic comments, one in Windows-1251, one in UTF-8, and one
# without the block, where the ad remover stops.
start1251=$'<!-- \xd0\xe5\xea\xeb\xe0\xec\xe0 -->'
end1251=$'<!-- \xca\xee\xed\xe5\xf6 -->'
printf '%s' $'<p>\xcf\xf0\xe8\xe2\xe5\xf2</p>'"$start1251<img src=\"banner-a.gif\">$end1251<p>a</p>" \
  >"$scratch/ru-a-1251.htm"
printf '%s' '<p>Привет</p><!-- Реклама --><img src="banner-b.gif"><!-- Конец --><p>b</p>' \
  >"$scratch/ru-b-utf8.htm"
printf '%s' '<p>no block</p>' >"$scratch/ru-c-none.htm"
printf 'gif' >"$scratch/banner-a.gif"
printf 'gif' >"$scratch/banner-b.gif"

# The server picks a free display number and writes it to a file.
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$scratch.display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$scratch.display" ] && break; sleep 0.1; done
display=:$(cat "$scratch.display")
program=
cleanup() {
  [ -n "$program" ] && kill "$program" 2>/dev/null
  kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$scratch" "$scratch.display" "$scratch.home"
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
# The program starts once the window manager has taken the screen (it says so on the root window).
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

step=0
shot() { # shot NAME: a screenshot of the whole screen
  step=$((step + 1))
  import -window root "$(printf '%s/%02d-%s.png' "$shots" "$step" "$1")"
}
alive() { # alive WHAT: the program must still run
  if ! kill -0 "$program" 2>/dev/null; then
    echo "FAILED: the program ended $1" >&2
    exit 1
  fi
}
# The titles of the two sub-windows, in Russian or in English as the session's locale has the
# program speak (an extended regular expression each).
settingsTitle='настройки|Settings'
removerTitle='Удалить рекламу|Remove ads'
window() { # window TITLE: the id of the visible window with exactly that title, waiting for it
  local id
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "^($1)\$" 2>/dev/null | head -n 1) || true
    [ -n "$id" ] && echo "$id" && return 0
    sleep 0.1
  done
  echo "FAILED: the window \"$1\" did not come up" >&2
  cat "$shots/program.log" >&2
  exit 1
}
gone() { # gone TITLE: waits until no visible window has that title
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name "^($1)\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  echo "FAILED: the window \"$1\" stayed" >&2
  exit 1
}
click() { # click WINDOW X Y: a left click at a point of the window
  xdotool mousemove --window "$1" "$2" "$3" click 1
  sleep 0.3
}
messageBox() { # messageBox: the id of the message box that is up (titled as the main window)
  local id
  for _ in $(seq 100); do
    for id in $(xdotool search --onlyvisible --name '^Quillbrook$' 2>/dev/null); do
      [ "$id" != "$main" ] && echo "$id" && return 0
    done
    sleep 0.1
  done
  echo "FAILED: no message box came up" >&2
  exit 1
}
answer() { # answer NAME: presses Enter on the message box that is up, after a screenshot of it
  local box
  box=$(messageBox)
  shot "$1"
  xdotool windowactivate --sync "$box" key Return
  sleep 0.5
}
closeByWindowManager() { # closeByWindowManager WINDOW: Alt+F4, which the window manager handles
  xdotool windowactivate --sync "$1" key alt+F4
  sleep 0.5
}

cd "$scratch"
HOME="$scratch.home" XDG_DATA_HOME="$scratch.home/data" "${program_locale[@]}" \
  "$root/build/default/app/quillbrook" \
  >"$shots/program.log" 2>&1 &
program=$!
main=$(window Quillbrook)
sleep 0.5
shot main-window

# Apply on the first page of the list ("home.htm"): the message, then the list with its backup.
click "$main" 60 241
click "$main" 628 524
answer apply-message
alive "after the apply message"
shot after-apply

# The settings window, closed by the window manager: the main window comes back.
click "$main" 424 524
settings=$(window "$settingsTitle")
shot settings-window
closeByWindowManager "$settings"
gone "$settingsTitle"
window Quillbrook >/dev/null
alive "after the settings window was closed by the window manager"
# The pointer still rests on "настройки", where the main window came back; whether the button
# is then drawn as under the pointer depends on timing. The pointer moves on to the label, where
# nothing changes under it, so that every walkthrough shows the button alike.
xdotool mousemove --window "$main" 380 16
sleep 0.3
shot main-after-settings

# The ad remover: "удалить" on a page without the block gives the input error; OK keeps the
# program and the window; closing it by the window manager brings the main window back.
click "$main" 16 16
remover=$(window "$removerTitle")
shot ad-remover-window
click "$remover" 58 78
answer ad-remover-message
alive "after the ad remover's message"
window "$removerTitle" >/dev/null
closeByWindowManager "$remover"
gone "$removerTitle"
window Quillbrook >/dev/null
alive "after the ad remover was closed by the window manager"
shot main-after-ad-remover

# The ad remover with Cyrillic markers over the three "ru-" pages (the list holds home.htm,
# home.htm~, plain.htm, report.htm, then them): the Windows-1251 page and the UTF-8 page are cut,
# and the run stops at the page without the block with one message that says so.
click "$main" 60 241
xdotool key --window "$main" Down Down Down Down shift+Down shift+Down
sleep 0.3
click "$main" 16 16
remover=$(window "$removerTitle")
typeInto() { # typeInto WINDOW X Y TEXT: replaces the text of the field at that point
  click "$1" "$2" "$3"
  xdotool key ctrl+a
  xdotool type --delay 150 "$4"
  sleep 0.3
}
typeInto "$remover" 145 16 '!-- Реклама --'
typeInto "$remover" 145 46 '!-- Конец --'
shot ad-remover-cyrillic-markers
click "$remover" 58 78
answer ad-remover-stopped-at-a-page-without-the-block
alive "after the ad remover's stop at a page without the block"
if [ "$(cat "$scratch/ru-a-1251.htm")" != $'<p>\xcf\xf0\xe8\xe2\xe5\xf2</p><p>a</p>' ] ||
  [ "$(cat "$scratch/ru-b-utf8.htm")" != '<p>Привет</p><p>b</p>' ] ||
  [ -e "$scratch/banner-a.gif" ] || [ -e "$scratch/banner-b.gif" ] ||
  [ -e "$scratch/ru-c-none.htm~" ]; then
  echo "FAILED: the Cyrillic markers did not cut the two pages with the block" >&2
  exit 1
fi
closeByWindowManager "$remover"
gone "$removerTitle"
window Quillbrook >/dev/null

# Apply on three pages: plain.htm, report.htm and ru-c-none.htm (rows 3, 4 and 9 of the list).
# The box after the first page has "Остановить" beside OK: Enter goes on; after the second page
# "Остановить" (Tab from OK, then Space) stops the run, whose last message says what was cleaned
# and what was left; the third page stays as it was.
click "$main" 60 241
xdotool key --window "$main" Down Down shift+Down ctrl+Down ctrl+Down ctrl+Down ctrl+Down \
  ctrl+Down ctrl+space
sleep 0.3
click "$main" 628 524
answer apply-first-page-with-stop-button
box=$(messageBox)
shot apply-second-page-stopped
xdotool windowactivate --sync "$box" key Tab space
sleep 0.5
answer apply-stopped-message
alive "after the apply run was stopped"
# plain.htm is clean already: it is left untouched, without a backup.
if ! cmp -s "$scratch/plain.htm" "$root/samples/plain.htm" || [ -e "$scratch/plain.htm~" ] ||
  [ ! -e "$scratch/report.htm~" ] || [ -e "$scratch/ru-c-none.htm~" ]; then
  echo "FAILED: the stopped apply run did not clean the first two pages and leave the third" >&2
  exit 1
fi

# The 50 MB page (the last entry): screenshots while the command runs, until its message.
click "$main" 60 241
xdotool key --window "$main" End
sleep 0.3
xdotool mousemove --window "$main" 628 524 click 1
# Screen dumps (xwd is quick) until the message box is up; turned into PNG files afterwards.
during=0
boxUp() { xdotool search --onlyvisible --name '^Quillbrook$' 2>/dev/null | grep -qv "^$main\$"; }
while ! boxUp && [ "$during" -lt 300 ]; do
  during=$((during + 1))
  xwd -root -silent -out "$(printf '%s/gauge-%03d.xwd' "$shots" "$during")"
done
for dump in "$shots"/gauge-*.xwd; do
  [ -e "$dump" ] || break
  convert "$dump" "${dump%.xwd}.png" && rm "$dump"
done
answer big-page-message
alive "after the 50 MB page"
if [ "$during" -gt 0 ]; then
  # One strip of the gauge as it stood in each screenshot taken during the command.
  x=$(xwininfo -id "$main" | sed -n 's/.*Absolute upper-left X: *//p')
  y=$(xwininfo -id "$main" | sed -n 's/.*Absolute upper-left Y: *//p')
  montage "$shots"/gauge-*.png -crop "41x41+$((x + 708))+$((y - 4))" +repage -tile x1 \
    -geometry +2+2 "$shots/gauge-strip.png" 2>/dev/null || true
fi
echo "screenshots taken during the 50 MB page's command: $during"

# The option boxes after clicks: "переопределение стилей" on takes "(кроме таблиц)" off,
# "использовать все атрибуты" switches the latch and every property on, and a property box
# clicked then goes off and takes the focus. The mouse then rests where no hint comes up.
click "$main" 13 485
click "$main" 56 16
click "$main" 373 113
xdotool mousemove --window "$main" 380 16
sleep 0.5
alive "after clicks on the option boxes"
shot options-after-clicks

# A page and its backup selected (home.htm and home.htm~, a Shift range): "применить" cleans
# the page alone, and its message says that one backup was left out.
click "$main" 60 241
xdotool key shift+Down
sleep 0.3
click "$main" 628 524
answer apply-leaves-the-backup-out
alive "after apply on a page and its backup"
[ ! -e "$scratch/home.htm~~" ] || { echo "FAILED: the backup was cleaned" >&2; exit 1; }

# "~" on the backup whose page is there: the message names it and says why it stays.
click "$main" 60 241
xdotool key Down
sleep 0.3
click "$main" 328 398
answer tilde-name-taken
alive "after \"~\" on a name that is taken"

# A double click on delete with the page selected: the page goes to the trash, and the second
# click finds nothing selected, so the backup stays.
click "$main" 60 241
xdotool mousemove --window "$main" 328 284 click --repeat 2 --delay 80 1
answer delete-second-click
alive "after a double click on delete"
shot after-delete
if [ -e "$scratch/home.htm" ] || [ ! -e "$scratch/home.htm~" ] ||
  [ ! -e "$scratch.home/data/Trash/files/home.htm" ]; then
  echo "FAILED: the double click on delete did not move the page alone to the trash" >&2
  exit 1
fi

# "применить" with pages listed but none selected says so.
click "$main" 628 524
answer apply-nothing-selected
alive "after apply with nothing selected"

# The way back: "~" on the backup makes it the page again.
click "$main" 60 241
click "$main" 328 398
xdotool mousemove --window "$main" 380 16
sleep 0.3
shot after-tilde
if [ ! -e "$scratch/home.htm" ] || [ -e "$scratch/home.htm~" ]; then
  echo "FAILED: \"~\" did not bring the backup back as the page" >&2
  exit 1
fi

# "закрыть" ends the program with status 0.
click "$main" 772 524
status=0
wait "$program" || status=$?
program=
if [ "$status" -ne 0 ]; then
  echo "FAILED: \"закрыть\" ended the program with status $status" >&2
  exit 1
fi
echo "walkthrough passed; screenshots in $shots"
