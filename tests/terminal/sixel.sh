# In an xterm with sixel graphics (-ti vt340) on a virtual X screen, vexor-advert --terminal
# finds sixel graphics in the terminal's device attributes and shows the screen as sixel
# pictures: the playfield's interior across the middle, the red side bands at the edges. Esc
# ends it with status 0. Then in one of 160 x 60 cells, where the picture that fills the cells
# would be larger than the 1000 x 1000 that xterm shows by default: it is the whole picture, at
# 4:3, with no part cut off black.
set -euo pipefail
advert=$1
probe=$2
work=$3
rm -rf "$work"
mkdir -p "$work"

screenPid="" managerPid="" xtermPid=""
source "$(dirname "$0")/../support/prelude.sh"
failDetails() { showLog "vexor-advert's stderr" "$work/stderr"; }
cleanUp() {
  for pid in "$xtermPid" "$screenPid"; do
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
}
trap cleanUp EXIT
source "$(dirname "$0")/../sdl/xScreen.sh"
needTools xterm import xwininfo

startScreen 1400x1100
# The show decides on its own: sixel graphics from the reply to its question, no COLORTERM.
env -u COLORTERM xterm -ti vt340 -xrm 'XTerm*numColorRegisters: 256' -geometry 100x37+0+0 \
  -fa Monospace -fs 8 -T vexor-sixel \
  -e sh -c "\"$advert\" --terminal 2>\"$work/stderr\"; echo \$? >\"$work/status\"" &
xtermPid=$!

area=""
windowArea() {
  local info
  info=$(xwininfo -name vexor-sixel 2>/dev/null) || return 1
  area="$(echo "$info" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }')"
  [ -n "$area" ]
}
waitFor 30 "the xterm's window" windowArea
# The area is read again for each screenshot: a window found as soon as it exists may not have
# its final place and size yet.
pictureUp() {
  [ ! -s "$work/status" ] || fail "the show ended (status $(cat "$work/status")) before its picture was up"
  windowArea || return 1
  import -window root -depth 8 "$work/shot.ppm"
  # shellcheck disable=SC2086
  "$probe" shot "$work/shot.ppm" $area >"$work/shot.txt"
}
waitFor 60 "the sixel picture in the xterm ($(cat "$work/shot.txt" 2>/dev/null))" pictureUp
echo "ok: sixel in xterm: $(cat "$work/shot.txt")"
xdotool search --name vexor-sixel windowactivate --sync key Escape 2>/dev/null ||
  xdotool key Escape
waitFor 30 "the show ending after Esc" test -s "$work/status"
[ "$(cat "$work/status")" = 0 ] || fail "Esc ended the show with status $(cat "$work/status")"
echo "ok: Esc ends the show in the xterm with status 0"

# 160 x 60 cells: the terminal answers how large a picture it shows, and the picture keeps to it.
rm -f "$work/status"
stopXterm() {
  if [ -n "$xtermPid" ] && kill -0 "$xtermPid" 2>/dev/null; then
    kill "$xtermPid" 2>/dev/null || true
  fi
  wait "$xtermPid" 2>/dev/null || true
}
stopXterm
env -u COLORTERM xterm -ti vt340 -xrm 'XTerm*numColorRegisters: 256' -geometry 160x60+0+0 \
  -fa Monospace -fs 8 -T vexor-sixel \
  -e sh -c "\"$advert\" --terminal 2>\"$work/stderr\"; echo \$? >\"$work/status\"" &
xtermPid=$!
waitFor 30 "the xterm's window of 160 x 60" windowArea
waitFor 60 "the whole sixel picture in the xterm of 160 x 60 ($(cat "$work/shot.txt" 2>/dev/null))" pictureUp
echo "ok: sixel in xterm at 160 x 60: $(cat "$work/shot.txt")"
xdotool search --name vexor-sixel windowactivate --sync key Escape 2>/dev/null ||
  xdotool key Escape
waitFor 30 "the show ending after Esc" test -s "$work/status"
