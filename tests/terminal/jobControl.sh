# Job control in the terminal show. SIGTSTP (or Ctrl+Z, which raw mode hands over as a key) gives
# the terminal back as on exit (its modes, the normal screen, the cursor), then the program stops;
# `fg` (SIGCONT) brings back raw mode, the alternate screen and the whole picture, and Esc ends the
# show as ever. A SIGSTOP, which no handler sees, gets the same on `fg`. The show's clock goes on
# from where it was: a run with a time limit stopped for a while ends that much later.
source "$(dirname "$0")/tmuxPane.sh"

# The show as a job of a shell with job control, as a user's shell runs it: a process group of its
# own in the foreground (a stop signal to a group with no shell above it is discarded). When the
# job stops, the shell takes the terminal back and waits until the test asks for `fg` (a file
# named fg in the run's folder), as a user types it.
cat >"$work/jobShell.sh" <<'SHELL'
# A shell's job control works on the terminal of its stderr; the job's own stderr stays the file.
exec 3>&2 2>/dev/tty
set -m
notes=$1
shift
"$@" 2>&3 &
echo $! >"$notes/advert-pid"
fg %1 >/dev/null
status=$?
while kill -0 "$(cat "$notes/advert-pid")" 2>/dev/null; do
  until [ -e "$notes/fg" ]; do sleep 0.05; done
  rm "$notes/fg"
  fg %1 >/dev/null
  status=$?
done
exit "$status"
SHELL

startJob() {
  startPane bash "$work/jobShell.sh" "$work/run-$((runs + 1))" "$@"
  waitFor 20 "the job starting" test -s "$run/advert-pid"
}
showPid() {
  cat "$run/advert-pid"
}
continueJob() {
  touch "$run/fg"
}

# The pane's terminal, read from outside while the program is stopped.
paneTty() {
  pane display-message -p -t 0 '#{pane_tty}'
}
isStopped() {
  [[ $(ps -o stat= -p "$(showPid)") == T* ]]
}
isRunning() {
  [[ $(ps -o stat= -p "$(showPid)") != T* ]]
}
screenState() {
  pane display-message -p -t 0 '#{alternate_on} #{cursor_flag}'
}
onNormalScreenWithCursor() {
  [ "$(screenState)" = "0 1" ]
}
onAlternateScreen() {
  [ "$(screenState | cut -d' ' -f1)" = 1 ]
}
isRaw() {
  stty -a -F "$(paneTty)" | grep -q -- "-icanon"
}

expectGivenBack() {
  waitFor 20 "$1: the program stopping" isStopped
  waitFor 10 "$1: the normal screen and the cursor back" onNormalScreenWithCursor
  stty -a -F "$(paneTty)" >"$run/stty-stopped"
  diff "$run/stty-before" "$run/stty-stopped" >"$run/stty-stopped.diff" ||
    fail "$1: the terminal's modes while stopped differ from before the show: $(cat "$run/stty-stopped.diff")"
  echo "ok: $1 gives the terminal back as on exit and stops the program"
}

expectTakenAgain() {
  waitFor 20 "$1: the program going on" isRunning
  waitFor 10 "$1: the alternate screen again" onAlternateScreen
  waitFor 10 "$1: raw mode again" isRaw
  # The alternate screen comes back empty: the picture shows again only if it is drawn whole.
  waitForPicture 60 "$1-again" truecolor
  echo "ok: after $1, fg brings back raw mode, the alternate screen and the whole picture"
}

for way in TSTP ctrl-z STOP; do
  startJob "$advert" --terminal=truecolor
  waitForPicture 60 "$way" truecolor
  if [ "$way" = ctrl-z ]; then
    pane send-keys -t 0 C-z
  else
    kill "-$way" "$(showPid)"
  fi
  if [ "$way" = STOP ]; then
    waitFor 20 "SIGSTOP stopping the program" isStopped
  else
    expectGivenBack "$way"
  fi
  continueJob
  expectTakenAgain "$way"
  pane send-keys -t 0 Escape
  waitForEnd 30
  [ "$showStatus" = 0 ] || fail "$way: Esc after fg ended the show with status $showStatus instead of 0"
  expectTerminalRestored "$way"
  echo "ok: $way, then fg: Esc ends the show with the terminal as it was"
  stopPane
done

# A time limit of 6 s of the show, 5 s of them stopped: the show runs at least 6 s besides the
# stop. Had the clock counted the stop, the limit would have passed while the program was stopped.
limit=6
startJob "$advert" --terminal=truecolor --time-limit "$limit"
started=$SECONDS
waitFor 20 "the show on the alternate screen" onAlternateScreen
kill -TSTP "$(showPid)"
waitFor 20 "SIGTSTP stopping the program" isStopped
stoppedAt=$SECONDS
sleep 5 # the length of the stop itself, not a wait for anything
continueJob
waitFor 20 "the program going on" isRunning
stopped=$((SECONDS - stoppedAt))
waitForEnd 60
shown=$((SECONDS - started - stopped))
((shown >= limit - 1)) || fail "the show ran $shown s besides a stop of $stopped s: the stop counted as show time"
echo "ok: a run of $limit s stopped for $stopped s showed for $shown s besides the stop"
stopPane
