# The listing on standard output, whatever standard output is: on a full device the program says
# so in one line and ends with status 1; closed, standard output is /dev/null while the show runs
# (so the display's connection never takes its place) and the show ends as usual; a reader that
# has gone (as after `| head -1`) ends the program quietly.
source "$(dirname "$0")/virtualScreen.sh"
# As startShow starts the show: SIGINT as from a terminal, the sanitizer build's options.
showEnvironment=(env --default-signal=INT ${VEXOR_SHOW_ASAN_OPTIONS:+ASAN_OPTIONS=$VEXOR_SHOW_ASAN_OPTIONS})
needTools import

startScreen 800x500
startWindowManager

# runToListing HOW: the show with its standard output on /dev/full, closed, or on a pipe whose
# reader has gone; Esc, and the end. Sets showStatus.
runToListing() {
  local how=$1
  case $how in
    full) "${showEnvironment[@]}" "$advert" --mute --no-hold >/dev/full 2>"$work/stderr" & ;;
    closed) "${showEnvironment[@]}" "$advert" --mute --no-hold >&- 2>"$work/stderr" & ;;
    gone)
      rm -f "$work/pipe"
      mkfifo "$work/pipe"
      # Both ends held while the show opens its end; then the reader goes.
      exec 7<>"$work/pipe"
      "${showEnvironment[@]}" "$advert" --mute --no-hold >"$work/pipe" 2>"$work/stderr" &
      ;;
  esac
  showPid=$!
  waitForWindow
  waitForFocus
  waitForPicture 60 "running-$how" 0 0 800 500
  if [ "$how" = closed ]; then
    [ "$(readlink "/proc/$showPid/fd/1")" = /dev/null ] ||
      fail "with standard output closed, fd 1 is $(readlink "/proc/$showPid/fd/1") while the show runs"
  fi
  [ "$how" != gone ] || exec 7>&-
  xdotool key Escape
  waitForEnd 20
}

ownLines() {
  grep -c '^vexor-advert: ' "$work/stderr" || true
}

runToListing full
[ "$showStatus" = 1 ] || fail "a listing on /dev/full ended with status $showStatus instead of 1"
[ "$(ownLines)" = 1 ] || fail "a listing on /dev/full gave $(ownLines) lines of its own instead of 1"
grep -q '^vexor-advert: cannot write the listing on standard output: No space left on device$' "$work/stderr" ||
  fail "a listing on /dev/full did not say why"
echo "ok: a full device"

runToListing closed
[ "$showStatus" = 0 ] || fail "with standard output closed the show ended with status $showStatus"
[ "$(ownLines)" = 0 ] || fail "with standard output closed the show said: $(cat "$work/stderr")"
echo "ok: standard output closed"

runToListing gone
# Ended by SIGPIPE (141) as a command-line tool is, or with the show's own status.
[ "$showStatus" = 141 ] || [ "$showStatus" = 0 ] || fail "a reader gone gave status $showStatus"
[ "$(ownLines)" = 0 ] || fail "a reader gone made the show say: $(cat "$work/stderr")"
echo "ok: a reader gone"
