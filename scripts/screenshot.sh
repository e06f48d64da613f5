#!/usr/bin/env bash
# The README's screenshots, of the real programs at a fixed moment of the show, so that every run
# makes the same picture:
#   bash scripts/screenshot.sh window ADVERT FILE.png    the show in its 1280 x 960 window
#   bash scripts/screenshot.sh terminal ADVERT FILE.png  two xterms of 100 x 37 cells, the show
#                                                        in sixel on the left, truecolor on the right
#   bash scripts/screenshot.sh scale ADVERT FILE.png     the listing full screen at 1080 lines, a
#                                                        part of it at twice its size: sharp on the
#                                                        left, nearest on the right
#   bash scripts/screenshot.sh web SITE FILE.png         the page in headless Chromium
# ADVERT is a built vexor-advert (vexor_sdl_probe beside it), SITE the page's folder. The window
# and the terminal run on a virtual clock (scripts/virtualClock.c) that stops at a fixed show
# time and holds the program there while the screenshot is taken; the listing after Esc stands
# still by itself; the page runs on Chromium's virtual clock (scripts/webShot.js).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tests/support/prelude.sh"
failPrefix="screenshot.sh:"
[ $# -eq 3 ] || { echo "usage: screenshot.sh window|terminal|scale|web ADVERT|SITE FILE.png" >&2; exit 2; }
kind=$1
program=$(realpath "$2")
file=$(realpath -m "$3")

work=$(mktemp -d)
screenPid=""
managerPid=""
pids=()
cleanUp() {
  for pid in "${pids[@]}" "$screenPid"; do
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
  rm -rf "$work"
}
trap cleanUp EXIT
failDetails() {
  for log in "$work"/*.stderr; do [ -e "$log" ] && showLog "$(basename "$log")" "$log"; done
  return 0
}

# The show's time at which the clock stops, in milliseconds: the animation well under way.
stopAt=20000

# The virtual screen and the waits of the window tests.
source "$root/tests/sdl/xScreen.sh"

virtualClock() {
  cc -O2 -shared -fPIC -o "$work/virtualClock.so" "$root/scripts/virtualClock.c" -ldl
}

# The environment of a show on the virtual clock, stopping at $stopAt and saying so in
# $work/NAME.stopped; the wall clock stands at noon, so the ball's random start is always the same.
clockedShow() {
  echo env XDG_CONFIG_HOME="$work/config" TZ=UTC LD_PRELOAD="$work/virtualClock.so" \
    VCLOCK_STILL_WALL=1 VCLOCK_STOP=$stopAt VCLOCK_STOPPED="$work/$1.stopped"
}

# steadyShot COMMAND...: runs COMMAND (which writes $work/shot.ppm) until two shots in a row are
# the same, so that what the X server was still drawing when the clock stopped is in the picture.
steadyShot() {
  local deadline=$((SECONDS + 30))
  "$@"
  mv "$work/shot.ppm" "$work/last.ppm"
  for (( ; ; )); do
    sleep 0.3
    "$@"
    cmp -s "$work/shot.ppm" "$work/last.ppm" && return 0
    [ $SECONDS -lt $deadline ] || fail "the screen did not stand still within 30 s"
    mv "$work/shot.ppm" "$work/last.ppm"
  done
}

# savePng IMAGE...: ImageMagick's arguments for the picture, written to FILE without the date
# chunks that would make every run's bytes differ.
savePng() {
  convert "$@" -strip "png:$file"
}

stopped() {
  local name
  for name in "$@"; do [ -e "$work/$name.stopped" ] || return 1; done
}

# The show in its 1280 x 960 window, without a window manager (so without a frame), stopped on
# the virtual clock.
windowShot() {
  needTools import xdotool cc
  virtualClock
  startScreen 1920x1080
  # shellcheck disable=SC2046
  $(clockedShow window) "$program" --window --mute >"$work/window.stdout" 2>"$work/window.stderr" &
  pids+=($!)
  waitFor 120 "the show stopping on its clock" stoppedOrEnded "${pids[0]}" window
  local window
  window=$(xdotool search --onlyvisible --name '^vexor-advert$' | head -n 1)
  [ -n "$window" ] || fail "the show's window is not on the screen"
  steadyShot import -window "$window" -depth 8 "$work/shot.ppm"
  savePng "$work/shot.ppm"
}

# stoppedOrEnded PID NAME...: the clocks of NAME... have stopped; a show that ended fails.
stoppedOrEnded() {
  local pid=$1
  shift
  kill -0 "$pid" 2>/dev/null || fail "the show ended before its clock stopped"
  stopped "$@"
}

# Two xterms side by side without a window manager, each outlined in white: on the left one of
# sixel graphics (-ti vt340) with the sixel form, on the right the truecolor form. Their fonts are
# X's own bitmap fonts, so they draw the same on every run. The shows' clocks take real time here
# (VCLOCK_REAL), so that each xterm's answers to the questions about itself come in their waits.
terminalShot() {
  needTools xterm import xdotool xwininfo cc
  virtualClock
  startScreen 1280x520
  local name form x
  for name in sixel truecolor; do
    form=$name
    x=10
    [ "$name" = sixel ] || x=630
    cat >"$work/$name.sh" <<EOF
echo \$\$ >"$work/$name.pid"
exec $(clockedShow "$name") VCLOCK_REAL=1 "$program" --terminal=$form 2>"$work/$name.stderr"
EOF
    local terminal=(xterm -name "vexor$name" -geometry "100x37+$x+10" -bw 2 -bd white -b 0)
    [ "$name" = sixel ] && terminal+=(-ti vt340)
    "${terminal[@]}" -e sh "$work/$name.sh" 2>"$work/xterm-$name.stderr" &
    pids+=($!)
  done
  waitFor 120 "both shows stopping on their clocks" bothStopped
  # The area of both windows with their borders, and two pixels of black around them.
  local left top right bottom X Y WIDTH HEIGHT SCREEN WINDOW window border
  left=100000 top=100000 right=0 bottom=0
  for name in sixel truecolor; do
    window=$(xdotool search --classname "^vexor$name\$" | head -n 1)
    eval "$(xdotool getwindowgeometry --shell "$window")"
    border=$(xwininfo -id "$window" | awk '/Border width:/ { print $3 }')
    ((X - border < left)) && left=$((X - border))
    ((Y - border < top)) && top=$((Y - border))
    ((X + WIDTH + border > right)) && right=$((X + WIDTH + border))
    ((Y + HEIGHT + border > bottom)) && bottom=$((Y + HEIGHT + border))
  done
  steadyShot import -window root -depth 8 "$work/shot.ppm"
  savePng "$work/shot.ppm" -crop "$((right - left + 4))x$((bottom - top + 4))+$((left - 2))+$((top - 2))" +repage
  # The shows end as a signal ends them; each xterm then closes.
  for name in sixel truecolor; do kill "$(cat "$work/$name.pid")" 2>/dev/null || true; done
}

bothStopped() {
  local name
  for name in sixel truecolor; do
    [ -e "$work/$name.stopped" ] && continue
    [ -e "$work/$name.pid" ] && ! kill -0 "$(cat "$work/$name.pid")" 2>/dev/null &&
      fail "the $name show ended before its clock stopped"
    return 1
  done
}

# The listing Esc leaves, full screen at 1920 x 1080 in the sharp and the nearest mode, each made
# sure of by the window tests' probe; the same part of both at twice its size, a grey bar between.
scaleShot() {
  needTools import xdotool
  local probe mode
  probe=$(dirname "$program")/vexor_sdl_probe
  [ -x "$probe" ] || fail "$probe is missing: build the default preset"
  startScreen 1920x1080
  for mode in sharp nearest; do
    XDG_CONFIG_HOME="$work/config" "$program" --scale "$mode" --mute >"$work/$mode.stdout" 2>"$work/$mode.stderr" &
    pids=($!)
    # The show arms its Esc in its first steps, before its first frame.
    waitFor 60 "the show's first frame" probeShot "$probe" drawn 0 0 1920 1080
    xdotool key Escape
    waitFor 60 "the listing in the $mode mode" probeShot "$probe" pixels 0 0 1920 1080 "$mode"
    cp "$work/shot.ppm" "$work/$mode.ppm"
    xdotool key space
    waitFor 30 "the show ending after a key" bash -c "! kill -0 ${pids[0]} 2>/dev/null"
    wait "${pids[0]}" || fail "the show in the $mode mode ended with status $?"
  done
  # A part of the listing's box, with lines of its text.
  local part=330x150+470+180
  savePng \( "$work/sharp.ppm" -crop "$part" +repage -sample 200% \) \
    \( -size 16x300 xc:'rgb(128,128,128)' \) \
    \( "$work/nearest.ppm" -crop "$part" +repage -sample 200% \) +append
}

probeShot() {
  local probe=$1 command=$2
  shift 2
  kill -0 "${pids[0]}" 2>/dev/null || fail "the show ended while waiting for its picture"
  import -window root -depth 8 "$work/shot.ppm"
  "$probe" "$command" "$work/shot.ppm" "$@" >"$work/probe.txt"
}

# The page, through Playwright (the page tests' own, from tests/web).
webShot() {
  needTools node
  if [ ! -d "$root/tests/web/node_modules/playwright-core" ]; then
    # Debian's emscripten brings Node.js; npm comes apart from it.
    command -v npm >/dev/null || bash "$root/scripts/install-packages.sh" npm
    (cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
  fi
  node "$root/scripts/webShot.js" "$program" "$work/shot.png"
  savePng "$work/shot.png"
}

case $kind in
  window) windowShot ;;
  terminal) terminalShot ;;
  scale) scaleShot ;;
  web) webShot ;;
  *) echo "screenshot.sh: no screenshot called $kind (window, terminal, scale or web)" >&2; exit 2 ;;
esac
