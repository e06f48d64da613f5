# The rebound tones through SDL's disk audio driver: 800 Hz square waves of 1/182 s that fade in
# and out, spaced as the show's rebounds are in show time; SIGINT then ends the show with status 0.
source "$(dirname "$0")/virtualScreen.sh"

startScreen 640x400
startShow SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/tones.raw"
waitForWindow
enoughTones() {
  [ -s "$work/tones.raw" ] && [ "$("$probe" tones "$work/tones.raw" --count)" -ge 6 ]
}
waitFor 60 "six rebound tones" enoughTones

kill -INT "$showPid"
waitForEnd 10
[ "$showStatus" = 0 ] || fail "SIGINT gave status $showStatus instead of 0"
! grep -q "no audio device" "$work/stderr" || fail "the disk audio driver was not opened"
"$probe" tones "$work/tones.raw" || fail "the tones are not the rebound tones at the show's pace"
echo "ok: the rebound tones"
