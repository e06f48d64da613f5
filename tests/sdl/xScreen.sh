# Sourced by scripts that run the show on a virtual X screen (the window tests and
# bench/window.sh): an Xvfb server of the script's own, a minimal window manager, and waits that
# end as soon as their condition holds. The sourcing script sources tests/support/prelude.sh
# first, and provides a folder `work` for the servers' logs and the variables `screenPid` and
# `managerPid`, which it stops.
needTools() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/packages.sh lists the package)"
  done
}

# startScreen WIDTHxHEIGHT: an Xvfb server of this test's own. Xvfb takes a display number by
# creating its lock file, which only one server can do, and gives up when the number is taken;
# so numbers are tried from a random start until one server keeps its own. -noreset: by default
# the server starts over whenever its last client leaves, and a client that connects meanwhile
# (the window manager after the check below, the show after the one before it) is refused, about
# once in three hundred connections on a loaded machine: the race behind the window tests' rare
# failures.
startScreen() {
  needTools Xvfb xdotool xdpyinfo
  local first=$((100 + RANDOM % 800)) number
  for ((number = first; number < first + 20; ++number)); do
    Xvfb ":$number" -screen 0 "$1x24" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
    screenPid=$!
    waitFor 20 "the virtual screen starting" screenSettled "$number"
    if ownsDisplay "$number"; then
      export DISPLAY=":$number"
      unset WAYLAND_DISPLAY
      return 0
    fi
    # A server that is still up without holding the display (or not answering) is stopped before
    # the next number is tried: waiting for it to end by itself could wait forever.
    kill "$screenPid" 2>/dev/null || true
    wait "$screenPid" 2>/dev/null || true
    screenPid=""
  done
  fail "no virtual screen of its own on displays $first-$((first + 19)): $(cat "$work/xvfb.log")"
}

# The server has either given up or holds the display.
screenSettled() {
  ! kill -0 "$screenPid" 2>/dev/null || ownsDisplay "$1"
}

# The display's lock names this test's server, and a client gets through to it.
ownsDisplay() {
  local owner
  kill -0 "$screenPid" 2>/dev/null || return 1
  owner=$(tr -d ' \n' 2>/dev/null <"/tmp/.X$1-lock") || return 1
  [ "$owner" = "$screenPid" ] && xdpyinfo -display ":$1" >/dev/null 2>&1
}

managerRunning() {
  local property
  property=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) || return 1
  [[ $property == *"window id"* ]]
}

# startWindowManager [matchbox|openbox]: a minimal one without title bars (matchbox, which keeps
# every window at the size of the screen, so that full screen fills it), or openbox, which frames
# windows with a title bar and borders as a desktop does and places them where they ask to go.
startWindowManager() {
  case ${1:-matchbox} in
    matchbox)
      needTools matchbox-window-manager xprop
      matchbox-window-manager -use_titlebar no >"$work/manager.log" 2>&1 &
      ;;
    openbox)
      needTools openbox xprop
      openbox --sm-disable >"$work/manager.log" 2>&1 &
      ;;
    *) fail "no window manager called $1" ;;
  esac
  managerPid=$!
  waitFor 20 "the window manager starting" managerUp
}

# The manager has taken the screen; one that could not start fails the wait at once.
managerUp() {
  kill -0 "$managerPid" 2>/dev/null || fail "the window manager ended: $(cat "$work/manager.log")"
  managerRunning
}
