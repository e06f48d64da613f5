# Ctrl+C, SIGTERM and SIGHUP each end the show at once with status 0 and leave the terminal as
# it was: its modes, the normal screen, the cursor.
source "$(dirname "$0")/tmuxPane.sh"

for way in ctrl-c TERM HUP; do
  startPane "$advert" --terminal=truecolor
  waitForPicture 60 "$way" truecolor
  if [ "$way" = ctrl-c ]; then
    pane send-keys -t 0 C-c
  else
    kill "-$way" "$(showPid)"
  fi
  waitForEnd 20
  [ "$showStatus" = 0 ] || fail "$way ended the show with status $showStatus instead of 0"
  expectTerminalRestored "$way"
  echo "ok: $way ends the show with status 0 and the terminal as it was"
  stopPane
done
