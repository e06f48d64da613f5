#!/usr/bin/env bash
# The show in a real window on a virtual X screen (Xvfb, with a minimal window manager): for each
# screen size, 20 s of the running show full screen, then Esc. Prints one Markdown table row per
# run: the share of one core the process used, split into the show's own work, the main thread's
# present and the other threads (the GL driver's and the sound's), the X server's share besides,
# the refreshes drawn and uploaded, peak and steady memory, launch to first frame and Esc to first
# red frame (from the show's receipt of the key event, and from just before xdotool sent it).
# With PLAYER=mpv, each size also gets a row for mpv playing docs/show.gif full screen, looped,
# through X11 as a video player would show the recording.
#
#   bash bench/window.sh [SIZE...]       default: 1920x1080 1280x960, two runs each
#
# Environment: RUNS (runs per size, 2), SECONDS_MEASURED (20), BUILD (the release build folder,
# build/bench-window, where vexor-advert-timed, vexor-advert with its platform wrapped in the
# benchmarks' watcher, is built), ADVERT (another program that writes the same "bench" lines to
# measure instead, such as an older vexor-advert built with VEXOR_BENCH_TIMESTAMPS=ON), OPTIONS
# (vexor-advert's options, such as "--scale nearest"), LABEL (the first column's word for the
# program, "vexor-advert"), PLAYER (mpv: the player's rows as well);
# anything SDL reads passes through, e.g. SDL_RENDER_DRIVER=opengl to compare renderers.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build/bench-window}
runs=${RUNS:-2}
measured=${SECONDS_MEASURED:-20}
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1920x1080 1280x960)
# The listing would stay up until a key; a build of our own ends with it (an older one takes no
# options and always did).
if [ -z "${ADVERT:-}" ]; then OPTIONS=${OPTIONS:---no-hold}; fi
read -r -a options <<<"${OPTIONS:-}"
label=${LABEL:-vexor-advert}
player=${PLAYER:-}

source "$root/bench/common.sh"
requireTools window.sh Xvfb xdotool xdpyinfo xprop matchbox-window-manager /usr/bin/time

advert=${ADVERT:-}
if [ -z "$advert" ]; then
  buildTimed "$build"
  advert=$build/vexor-advert-timed
fi
if [ "$player" = mpv ]; then
  requireTools window.sh mpv
fi

work=$(mktemp -d)
screenPid="" managerPid="" timePid=""
cleanUp() {
  stopProcesses "$timePid" "$managerPid" "$screenPid"
}
trap 'cleanUp; rm -rf "$work"' EXIT

failPrefix=window.sh:
failDetails() { [ -s "$work/stderr" ] && grep -v '^ALSA lib' "$work/stderr" | tail -5; }

# The virtual screen, the window manager and waits on conditions, as the window tests have them.
source "$root/tests/sdl/xScreen.sh"

stopScreen() {
  stopProcesses "$managerPid" "$screenPid"
  managerPid="" screenPid=""
}

nowNs() { date +%s%N; }

# threadTicks PID: "name utime+stime" per thread, in clock ticks, from /proc.
threadTicks() {
  local stat
  for stat in /proc/"$1"/task/*/stat; do
    # The name stands in parentheses and may hold spaces; the times are fields 14 and 15 after it.
    sed -E 's/^[0-9]+ \((.*)\) (.*)$/\1|\2/' "$stat" 2>/dev/null |
      awk -F'|' '{ split($2, f, " "); name = $1; gsub(/ /, "_", name); print name, f[12] + f[13] }'
  done | awk '{ sum[$1] += $2 } END { for (n in sum) print n, sum[n] }' | sort
}

# serverTicks PID: the X server's utime+stime in clock ticks.
serverTicks() { sed -E 's/^.*\) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }

firstPresented() { grep -qs '^bench firstPresent ' "$work/stderr"; }
ended() { ! kill -0 "$timePid" 2>/dev/null; }

# measure SIZE: one run; prints its table row.
measure() {
  local size=$1
  startScreen "$size"
  startWindowManager
  local launch escapeSent pid mainThread
  # Emptied here, not by the background job's redirection, which may come after the first look
  # for this run's first frame and let the last run's lines pass for it.
  : >"$work/stderr"
  launch=$(nowNs)
  env --default-signal=INT /usr/bin/time -v -o "$work/time" "$advert" "${options[@]}" >"$work/stdout" \
    2>"$work/stderr" &
  timePid=$!
  waitFor 30 "the first frame" firstPresented
  pid=$(pgrep -P "$timePid") || fail "$(basename "$advert") is not running"
  # The main thread's name: the program's, cut to the 15 characters a thread name holds.
  mainThread=$(tr ' ' _ <"/proc/$pid/comm")
  sleep 1
  threadTicks "$pid" >"$work/threads-before"
  serverTicks "$screenPid" >"$work/server-before"
  echo "mark $(nowNs)" >"$work/window-start"
  sleep "$measured"
  threadTicks "$pid" >"$work/threads-after"
  serverTicks "$screenPid" >"$work/server-after"
  awk '/^VmRSS/ { print $2 }' "/proc/$pid/status" >"$work/rss"
  escapeSent=$(nowNs)
  xdotool key Escape
  waitFor 30 "vexor-advert ending" ended
  wait "$timePid" || fail "vexor-advert ended with status $?"
  timePid=""
  stopScreen
  grep -q 'V-E-X-O-R\|VEXOR' "$work/stdout" || [ -s "$work/stdout" ] || fail "no listing after Esc"

  local clockTick
  clockTick=$(getconf CLK_TCK)
  # Threads other than the main one: their CPU time over the window, by name.
  local others
  others=$(join -a 2 -e 0 -o 0,1.2,2.2 "$work/threads-before" "$work/threads-after" |
    awk -v main="$mainThread" -v tick="$clockTick" '$1 != main && $3 - $2 > 0 { printf "%s %.2f s; ", $1, ($3 - $2) / tick }')

  awk -v launch="$launch" -v sent="$escapeSent" -v size="$size" -v start="$(cut -d' ' -f2 "$work/window-start")" \
    -v peakKb="$(awk -F': ' '/Maximum resident/ { print $2 }' "$work/time")" \
    -v switches="$(awk -F': ' '/Voluntary context/ { print $2 }' "$work/time")" \
 -v others="$others" \
    -v server="$(( $(cat "$work/server-after") - $(cat "$work/server-before") ))" -v tick="$clockTick" \
    -v rssKb="$(cat "$work/rss")" -v label="$label${OPTIONS:+ $OPTIONS}" -v measuredSeconds="$measured" -v load="$(cut -d' ' -f1-3 /proc/loadavg)" '
    /^bench renderer / { sub(/^bench renderer /, ""); renderer = $0 }
    /^bench firstPresent / { first = $3 }
    /^bench escape / { escape = $3 }
    /^bench firstRedPresent / { red = $3 }
    /^bench totals / {
      # Fields: wall process mainThread present refreshes uploads draws, as name value (an older
      # build also writes its conversion, which its present includes).
      if (!haveA && $4 >= start) { haveA = 1; for (i = 3; i <= NF; i += 2) a[$i] = $(i + 1) }
      if (escape == "") for (i = 3; i <= NF; i += 2) b[$i] = $(i + 1)
    }
    END {
      wall = b["wall"] - a["wall"]
      if (wall <= 0) { print "no measuring window" > "/dev/stderr"; exit 1 }
      process = (b["process"] - a["process"]) / wall * 100
      mainThread = (b["mainThread"] - a["mainThread"]) / wall * 100
      present = (b["present"] - a["present"]) / wall * 100
      own = mainThread - present
      seconds = wall / 1e9
      printf "| %s | %s | %s | %.1f | %.2f | %.1f | %.1f | %.0f / %.0f / %.0f | %.1f | %.1f | %d (%d steady) | %.0f | %.1f (%.1f) | %.0f/s | %s | %s|\n",
        label, size, renderer, seconds, own, present, process - mainThread,
        (b["refreshes"] - a["refreshes"]) / seconds, (b["draws"] - a["draws"]) / seconds,
        (b["uploads"] - a["uploads"]) / seconds, process, server / tick / measuredSeconds * 100,
        peakKb / 1024, rssKb / 1024,
        (first - launch) / 1e6, (red - escape) / 1e6, (red - sent) / 1e6, switches / ((red - launch) / 1e9), load, others
    }' "$work/stderr"
}

# measurePlayer SIZE: mpv playing the show's recording full screen on the same screen, its whole
# process and the X server over the same window of time; prints its table row.
measurePlayer() {
  local size=$1 pid
  startScreen "$size"
  startWindowManager
  mpv --vo=x11 --fs --loop-file=inf --no-audio --really-quiet --no-config "$root/docs/show.gif" \
    >"$work/player.log" 2>&1 &
  timePid=$!
  pid=$timePid
  playerShowing() { xdotool search --onlyvisible --class mpv >/dev/null 2>&1; }
  waitFor 30 "mpv's window" playerShowing
  sleep 1
  local before server clockTick
  before=$(sed -E 's/^.*\) //' "/proc/$pid/stat" | awk '{ print $12 + $13 }')
  server=$(serverTicks "$screenPid")
  sleep "$measured"
  local after serverAfter peakKb rssKb
  after=$(sed -E 's/^.*\) //' "/proc/$pid/stat" | awk '{ print $12 + $13 }')
  serverAfter=$(serverTicks "$screenPid")
  peakKb=$(awk '/^VmHWM/ { print $2 }' "/proc/$pid/status")
  rssKb=$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  timePid=""
  stopScreen
  clockTick=$(getconf CLK_TCK)
  awk -v size="$size" -v process=$((after - before)) -v server=$((serverAfter - server)) -v tick="$clockTick" \
    -v seconds="$measured" -v peakKb="$peakKb" -v rssKb="$rssKb" -v load="$(cut -d' ' -f1-3 /proc/loadavg)" 'BEGIN {
      printf "| mpv docs/show.gif | %s | x11 | %d | | | | | %.1f | %.1f | %d (%d steady) | | | | %s | |\n",
        size, seconds, process / tick / seconds * 100, server / tick / seconds * 100, peakKb / 1024, rssKb / 1024, load
    }'
}

echo "| program | screen | renderer | s measured | show's own work, % of a core | main thread present, % | other threads, % | refreshes / draws / uploads per s | process, % | X server, % | peak MiB (steady) | launch to first frame, ms | Esc to red frame, ms (from xdotool) | voluntary switches | load average | other threads' CPU |"
echo "| --- | --- | --- | --- | --- | --- | --- | --- | --- | --- | --- | --- | --- | --- | --- | --- |"
for size in "${sizes[@]}"; do
  for ((run = 1; run <= runs; ++run)); do
    measure "$size"
    [ "$player" != mpv ] || measurePlayer "$size"
  done
done
