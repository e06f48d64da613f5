#!/usr/bin/env bash
# The show in a terminal: for each form, 20 s of the running animation (from show time 8 s),
# then SIGTERM. Prints one Markdown table row per run: the pictures written per second, the
# bytes per second and per picture (mean and largest), and the share of one core the program
# used. The cell forms run in a tmux pane of 160 x 60 cells; sixel runs in an xterm with sixel
# graphics (-ti vt340) of 160 x 60 cells under Xvfb, which reports its cell size, so the picture
# is scaled to fill it; "sixel, own pixels" writes to a file, where no cell size is known and the
# 320 x 200 screen goes out at its own pixels, whole.
#
#   bash bench/terminal.sh [FORM...]     default: truecolor 256 16 sixel sixel-own-pixels
#
# Environment: SECONDS_MEASURED (20), ARGS (more options for vexor-advert, such as --fps 12),
# BUILD (the release build folder, build/bench-window, where vexor-advert-timed, vexor-advert with
# its platform wrapped in the benchmarks' watcher, is built).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build/bench-window}
measured=${SECONDS_MEASURED:-20}
forms=("$@")
[ ${#forms[@]} -gt 0 ] || forms=(truecolor 256 16 sixel sixel-own-pixels)
startSeconds=8

source "$root/bench/common.sh"
requireTools terminal.sh tmux Xvfb xterm
buildTimed "$build"
advert=$build/vexor-advert-timed

work=$(mktemp -d)
socket=$work/tmux.socket
screenPid="" xtermPid="" filePid=""
cleanUp() {
  tmux -S "$socket" kill-server 2>/dev/null || true
  stopProcesses "$filePid" "$xtermPid" "$screenPid"
}
trap 'cleanUp; rm -rf "$work"' EXIT

failPrefix=terminal.sh:

# The show time of the last refresh in the log.
showTime() {
  tail -n 1 "$work/log" 2>/dev/null | awk '$1 == "terminal-refresh" { print $3 }'
}
showTimeReached() {
  local now
  now=$(showTime)
  [ -n "$now" ] && awk -v now="$now" -v at="$1" 'BEGIN { exit !(now >= at) }'
}

# The CPU time of a process so far, in clock ticks.
cpuTicks() {
  awk '{ print $14 + $15 }' "/proc/$1/stat"
}

# measure NAME PID: the measured stretch of the run of process PID, then its row.
measure() {
  local name=$1 pid=$2
  waitFor 60 "$name: show time $startSeconds s" showTimeReached "$startSeconds"
  local cpuBefore wallBefore cpuAfter wallAfter
  cpuBefore=$(cpuTicks "$pid")
  wallBefore=$(date +%s.%N)
  local showBefore
  showBefore=$(showTime)
  sleep "$measured"
  cpuAfter=$(cpuTicks "$pid")
  wallAfter=$(date +%s.%N)
  local showAfter
  showAfter=$(showTime)
  kill -TERM "$pid"
  awk -v name="$name" -v from="$showBefore" -v to="$showAfter" -v cpu=$((cpuAfter - cpuBefore)) \
    -v hz="$(getconf CLK_TCK)" -v wall="$(echo "$wallAfter - $wallBefore" | bc)" '
    $1 == "terminal-refresh" && $3 > from && $3 <= to {
      if ($4 > 0) { pictures++; bytes += $4; if ($4 > largest) largest = $4 }
    }
    END {
      seconds = to - from
      printf "| %s | %.1f | %.1f KB/s | %.0f B | %.0f B | %.2f %% |\n", name, pictures / seconds,
        bytes / seconds / 1000, bytes / pictures, largest, 100 * cpu / hz / wall
    }' "$work/log"
}

inTmux() {
  local form=$1
  tmux -S "$socket" -f /dev/null new-session -d -x 160 -y 60 -e LANG=C.UTF-8 \
    "sh -c 'echo \$\$ >\"$work/pid\"; exec \"$advert\" --terminal=$form ${ARGS:-} 2>\"$work/log\"'"
  waitFor 20 "the show starting in tmux" test -s "$work/pid"
  measure "$form, tmux 160 x 60" "$(cat "$work/pid")"
  tmux -S "$socket" kill-server 2>/dev/null || true
}

screenUp() {
  xdpyinfo -display ":$1" >/dev/null 2>&1
}

inXterm() {
  if [ -z "$screenPid" ]; then
    local number=$((100 + RANDOM % 800))
    Xvfb ":$number" -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 &
    screenPid=$!
    export DISPLAY=":$number"
    waitFor 20 "the virtual screen" screenUp "$number"
  fi
  xterm -ti vt340 -xrm 'XTerm*numColorRegisters: 256' -fa Monospace -fs 8 -geometry 160x60+0+0 \
    -e sh -c "echo \$\$ >\"$work/pid\"; exec \"$advert\" --terminal=sixel ${ARGS:-} 2>\"$work/log\"" &
  xtermPid=$!
  waitFor 20 "the show starting in xterm" test -s "$work/pid"
  measure "sixel, xterm 160 x 60" "$(cat "$work/pid")"
  wait "$xtermPid" 2>/dev/null || true
  xtermPid=""
}

toFile() {
  # A background job's stdin is /dev/null, whose end would mean a caller who hung up: the input
  # here is a pipe that stays open for the run.
  "$advert" --terminal=sixel ${ARGS:-} >"$work/out.six" 2>"$work/log" < <(sleep $((measured + 120))) &
  filePid=$!
  measure "sixel, own pixels, to a file" "$filePid"
  wait "$filePid" 2>/dev/null || true
  filePid=""
}

echo "| form, terminal | pictures/s | bytes/s | bytes/picture | largest picture | CPU |"
echo "|---|---|---|---|---|---|"
for form in "${forms[@]}"; do
  rm -f "$work/pid" "$work/log"
  case $form in
    sixel) inXterm ;;
    sixel-own-pixels) toFile ;;
    *) inTmux "$form" ;;
  esac
done
