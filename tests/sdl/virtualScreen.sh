# Sourced by the window tests: a virtual X screen, a window manager if asked, the show in it,
# screenshots, and waits that end as soon as their condition holds (or fail when it never does).
# Arguments of the sourcing script: the vexor-advert program, the probe, a work folder.
set -euo pipefail

advert=$1
probe=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
# The show's settings file is the test's own (none unless the test writes one), never the
# settings of whoever runs the tests.
export XDG_CONFIG_HOME=$work/config

screenPid=""
managerPid=""
showPid=""
showStatus=""

source "$(dirname "${BASH_SOURCE[0]}")/../support/prelude.sh"
failDetails() { showLog "vexor-advert's stderr" "$work/stderr"; }

cleanUp() {
  for pid in "$showPid" "$managerPid" "$screenPid"; do
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
}
trap cleanUp EXIT

# The virtual screen, the window manager and waits on conditions.
source "$(dirname "${BASH_SOURCE[0]}")/xScreen.sh"

# startShow [VARIABLE=VALUE...] [-- OPTION...]: vexor-advert in the background, its output in the
# work folder. A background job of a script starts with SIGINT ignored; the show gets it back, as
# it has when started from a terminal.
startShow() {
  local variables=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    variables+=("$1")
    shift
  done
  [ $# -eq 0 ] || shift
  env --default-signal=INT ${VEXOR_SHOW_ASAN_OPTIONS:+ASAN_OPTIONS=$VEXOR_SHOW_ASAN_OPTIONS} "${variables[@]}" \
    "$advert" "$@" >"$work/stdout" 2>"$work/stderr" &
  showPid=$!
}

showRunning() {
  kill -0 "$showPid" 2>/dev/null
}

# waitForWindow: sets `window` to the show's window once it is mapped and visible.
waitForWindow() {
  window=""
  findWindow() {
    showRunning || fail "vexor-advert ended before its window appeared"
    window=$(xdotool search --onlyvisible --name '^vexor-advert$' 2>/dev/null) || return 1
    window=${window%%$'\n'*}
    [ -n "$window" ]
  }
  waitFor 30 "the window appearing" findWindow
}

# waitForFocus: the show's window has the keyboard focus and, under a window manager, is the one
# it acts on, so that keys and the manager's shortcuts reach the show and not whatever had the
# focus before the window was mapped.
waitForFocus() {
  focused() {
    showRunning || fail "vexor-advert ended before its window had the focus"
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ] || return 1
    [ -z "$managerPid" ] || [[ "$(xprop -root _NET_ACTIVE_WINDOW 2>/dev/null)" == *"$(printf '0x%x' "$window")" ]]
  }
  [ -n "$managerPid" ] || xdotool windowfocus --sync "$window" 2>/dev/null || true
  waitFor 30 "the window taking the focus" focused
}

# The window's area on the screen as X Y WIDTH HEIGHT.
windowArea() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$window")"
  echo "$X $Y $WIDTH $HEIGHT"
}

# shot NAME: a screenshot of the whole screen as $work/NAME.ppm.
shot() {
  import -window root -depth 8 "$work/$1.ppm"
}

# waitForPicture SECONDS NAME X Y W H: screenshots until the show's picture is up in that area.
waitForPicture() {
  local seconds=$1 name=$2
  shift 2
  pictureUp() {
    showRunning || fail "vexor-advert ended before its picture was up"
    shot "$name"
    "$probe" picture "$work/$name.ppm" "$@" >"$work/$name.txt"
  }
  local deadline=$((SECONDS + seconds))
  until pictureUp "$@"; do
    if [ $SECONDS -ge $deadline ]; then
      cat "$work/$name.txt" >&2
      fail "the show's picture was not up within $seconds s (last screenshot: $work/$name.ppm)"
    fi
    sleep 0.2
  done
}

# waitForShot SECONDS NAME PROBE-COMMAND ARGUMENTS...: screenshots until `probe COMMAND NAME.ppm
# ARGUMENTS...` passes; its last words are in NAME.txt.
waitForShot() {
  local seconds=$1 name=$2 command=$3
  shift 3
  shotPasses() {
    showRunning || fail "vexor-advert ended while waiting for $name"
    shot "$name"
    "$probe" "$command" "$work/$name.ppm" "$@" >"$work/$name.txt"
  }
  local deadline=$((SECONDS + seconds))
  until shotPasses "$@"; do
    if [ $SECONDS -ge $deadline ]; then
      cat "$work/$name.txt" >&2
      fail "$name: not within $seconds s (last screenshot: $work/$name.ppm)"
    fi
    sleep 0.2
  done
}

# steadyPicture NAME X Y W H [MODE]: the show's picture passes three screenshots in a row, so that
# a frame drawn before the window changed cannot pass for the picture after it.
steadyPicture() {
  local name=$1
  shift
  local passes=0
  local deadline=$((SECONDS + 60))
  while [ $passes -lt 3 ]; do
    showRunning || fail "vexor-advert ended while waiting for $name"
    shot "$name"
    if "$probe" picture "$work/$name.ppm" "$@" >"$work/$name.txt"; then
      passes=$((passes + 1))
    else
      passes=0
      [ $SECONDS -lt $deadline ] || { cat "$work/$name.txt" >&2; fail "$name: the picture is not right (last screenshot: $work/$name.ppm)"; }
    fi
    sleep 0.2
  done
}

# waitForEnd SECONDS: waits for vexor-advert to end and sets `showStatus`.
waitForEnd() {
  waitFor "$1" "vexor-advert ending" bash -c "! kill -0 $showPid 2>/dev/null"
  showStatus=0
  wait "$showPid" || showStatus=$?
  showPid=""
}
