# --loop as a kiosk runs it: after Esc the listing is written on stdout and held for the loop's
# time, then the show starts again by itself (its picture up again in the window); a key during
# the hold starts the next show at once; a second Esc gives a second listing; SIGTERM, in a show
# or in a hold, ends the program with status 0.
source "$(dirname "$0")/virtualScreen.sh"
needTools import xdotool

startScreen 1600x1000
isWindowSize() {
  read -r _ _ width height <<<"$(windowArea)"
  [ "$width" = "$1" ] && [ "$height" = "$2" ]
}
# Each listing ends its frame with the board's name once.
listings() { grep -c 'VEXOR-BBS' "$work/stdout" 2>/dev/null || true; }
listingsAre() { [ "$(listings)" = "$1" ]; }

startShow -- --window=800x600 --mute --loop=2
waitForWindow
waitFor 10 "an 800 x 600 window" isWindowSize 800 600
waitForFocus
# shellcheck disable=SC2046
waitForPicture 60 first $(windowArea)
xdotool key Escape
perListing=$("$probe" listing | grep -c 'VEXOR-BBS')
waitFor 30 "the first listing on stdout" listingsAre "$perListing"
showRunning || fail "the show ended after the first listing instead of holding it"
# The next show by itself after the hold: its picture is up again.
# shellcheck disable=SC2046
waitForPicture 60 second $(windowArea)
showRunning || fail "the show ended instead of starting again"
echo "ok: after Esc the listing, and after its hold the show again"

kill -TERM "$showPid"
waitForEnd 15
[ "$showStatus" = 0 ] || fail "SIGTERM gave status $showStatus instead of 0"
[ "$(listings)" = "$perListing" ] || fail "SIGTERM during the show wrote a listing"
echo "ok: SIGTERM ends the loop with status 0"

# A hold far longer than the test: a key during it starts the next show at once.
startShow -- --window=800x600 --mute --loop=600
waitForWindow
waitFor 10 "an 800 x 600 window" isWindowSize 800 600
waitForFocus
# shellcheck disable=SC2046
waitForPicture 60 firstOfLong $(windowArea)
xdotool key Escape
waitFor 30 "the listing on stdout" listingsAre "$perListing"
xdotool key space
# shellcheck disable=SC2046
waitForPicture 60 secondOfLong $(windowArea)
xdotool key Escape
waitFor 30 "the second listing on stdout" listingsAre $((2 * perListing))
kill -TERM "$showPid"
waitForEnd 15
[ "$showStatus" = 0 ] || fail "SIGTERM during the hold gave status $showStatus instead of 0"
echo "ok: a key during the hold starts the next show; a second Esc, a second listing; SIGTERM in the hold"
