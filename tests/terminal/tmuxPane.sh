# Sourced by the terminal tests: a tmux server of the test's own with one pane (160 x 60 cells
# unless the test sets another size), the show started in it by a small wrapper that notes its
# process, its status and the terminal's modes before and after, and waits that end as soon as
# their condition holds.
# Arguments of the sourcing script: the vexor-advert program, the probe, a work folder.
set -euo pipefail

advert=$1
probe=$2
work=$3
rm -rf "$work"
mkdir -p "$work"

command -v tmux >/dev/null || { echo "FAIL: tmux is missing (scripts/packages.sh lists it)" >&2; exit 1; }

socket=$work/tmux.socket
# Each pane's run keeps its notes (process, status, modes, stderr) in a folder of its own, so that
# a wrapper stopped late cannot leave a status where the next run looks for its own.
runs=0
run=$work/run-0
mkdir -p "$run"

source "$(dirname "${BASH_SOURCE[0]}")/../support/prelude.sh"
failDetails() { showLog "vexor-advert's stderr" "$run/stderr"; }

pane() {
  tmux -S "$socket" "$@"
}

cleanUp() {
  touch "$run/release"
  if [ -s "$run/pid" ]; then kill -KILL "$(cat "$run/pid")" 2>/dev/null || true; fi
  pane kill-server 2>/dev/null || true
}
trap cleanUp EXIT

# The size of the panes startPane makes; a test may set other values before it calls it.
paneColumns=160
paneRows=60

# startPane COMMAND...: a pane of paneColumns x paneRows cells running the command through the
# wrapper, in a UTF-8 locale. The wrapper keeps the pane after the command ends, so that what it
# left can be read, until the test releases it or a minute has passed; then the pane and its
# server end, even when the test itself was stopped.
startPane() {
  runs=$((runs + 1))
  run=$work/run-$runs
  mkdir -p "$run"
  cat >"$work/tmux.conf" <<'CONF'
set -g history-limit 10000
set -g default-terminal tmux-256color
CONF
  cat >"$work/wrapper.sh" <<'WRAP'
work=$1
shift
stty -a >"$work/stty-before"
sh -c 'echo $$ >"$0/pid"; exec "$@"' "$work" "$@" 2>"$work/stderr"
echo $? >"$work/status.new"
stty -a >"$work/stty-after"
mv "$work/status.new" "$work/status"
# The pane stays alive until the test has looked at it: a dead pane reports no cursor.
for _ in $(seq 600); do
  [ -e "$work/release" ] && break
  sleep 0.1
done
WRAP
  pane -f "$work/tmux.conf" new-session -d -x "$paneColumns" -y "$paneRows" -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 \
    bash "$work/wrapper.sh" "$run" "$@"
  waitFor 20 "the show starting" test -s "$run/pid"
}

showPid() {
  cat "$run/pid"
}

# waitForRed: captures the pane until it shows the fade's red, which it sets in sawRed; fails when
# the show ends or 30 s pass without it. The fade lasts some 0.8 s: captures catch it in one red.
waitForRed() {
  sawRed=""
  local deadline=$((SECONDS + 30))
  while [ -z "$sawRed" ] && ! showEnded && [ $SECONDS -lt $deadline ]; do
    capture fade
    sawRed=$("$probe" red "$work/fade.txt" $paneSize) || sawRed=""
  done
  [ -n "$sawRed" ] || fail "no red screen while the show ended"
}

showEnded() {
  [ -s "$run/status" ]
}

# capture NAME: what the pane shows, with colours, as $work/NAME.txt; sets `paneSize` to its
# columns and rows.
capture() {
  paneSize=$(pane display-message -p -t 0 '#{pane_width} #{pane_height}')
  pane capture-pane -p -e -N -t 0 >"$work/$1.txt"
}

# waitForPicture SECONDS NAME FORM: captures until the probe finds the show's picture in FORM.
waitForPicture() {
  local seconds=$1 name=$2 form=$3
  pictureUp() {
    showEnded && fail "vexor-advert ended before its picture was up (status $(cat "$run/status"))"
    capture "$name"
    "$probe" check "$work/$name.txt" "$form" $paneSize >"$work/$name.check"
  }
  local deadline=$((SECONDS + seconds))
  until pictureUp; do
    if [ $SECONDS -ge $deadline ]; then
      head -20 "$work/$name.check" >&2
      "$probe" picture "$work/$name.txt" $paneSize "$work/$name.ppm" || true
      fail "the show's picture in $form was not up within $seconds s (see $work/$name.ppm)"
    fi
    sleep 0.2
  done
  echo "ok: $form: $(cat "$work/$name.check")"
}

# waitForEnd SECONDS: waits for the show to end and sets `showStatus`.
waitForEnd() {
  waitFor "$1" "vexor-advert ending" showEnded
  showStatus=$(cat "$run/status")
}

# expectListingInPane: every line of the listing shows in the pane's whole history after the show,
# in order (blank lines left out, as tmux trims them).
expectListingInPane() {
  pane capture-pane -p -S - -E - -t 0 >"$work/after.txt"
  "$probe" listing | grep -v '^$' >"$work/expected-lines"
  grep -F -x -f "$work/expected-lines" "$work/after.txt" >"$work/found-lines" || true
  diff "$work/expected-lines" "$work/found-lines" >"$work/listing.diff" ||
    fail "the listing is not in the pane after the show: $(head -5 "$work/listing.diff")"
}

# expectTerminalRestored WHAT: the modes are as before, and the pane has left the alternate
# screen with its cursor shown.
expectTerminalRestored() {
  diff "$run/stty-before" "$run/stty-after" >"$run/stty.diff" ||
    fail "$1: the terminal's modes differ after the show: $(cat "$run/stty.diff")"
  local state
  state=$(pane display-message -p -t 0 '#{alternate_on} #{cursor_flag}')
  [ "$state" = "0 1" ] || fail "$1: alternate screen and cursor flags are \"$state\" instead of \"0 1\""
}

# stopPane: ends the pane and the tmux server, ready for the next startPane.
stopPane() {
  touch "$run/release"
  if [ -s "$run/pid" ]; then kill -KILL "$(cat "$run/pid")" 2>/dev/null || true; fi
  pane kill-server 2>/dev/null || true
}
