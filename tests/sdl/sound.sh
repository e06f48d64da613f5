# The rebound tones through SDL's disk audio driver: 800 Hz square waves of 1/182 s that fade in
# and out, spaced as the show's rebounds are in show time; SIGINT then ends the show with status 0.
source "$(dirname "$0")/virtualScreen.sh"

startScreen 640x400
startShow SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/tones.raw"
waitForWindow
# The disk driver keeps its own time by sleeping between buffers; how fast it really writes is
# measured on the wall clock as the file grows, and the tones' spacing is read at that rate.
fileClock() {
  echo "$(date +%s.%N) $(stat -c %s "$work/tones.raw")"
}
waitFor 30 "the disk audio file" test -s "$work/tones.raw"
read -r startTime startSize <<<"$(fileClock)"
enoughTones() {
  [ "$("$probe" tones "$work/tones.raw" --count)" -ge 6 ]
}
waitFor 60 "six rebound tones" enoughTones
read -r endTime endSize <<<"$(fileClock)"
streamRate=$(awk "BEGIN { print ($endSize - $startSize) / 2 / ($endTime - $startTime) }")
echo "the disk driver wrote $streamRate samples per second"

kill -INT "$showPid"
waitForEnd 10
[ "$showStatus" = 0 ] || fail "SIGINT gave status $showStatus instead of 0"
! grep -q "no audio device" "$work/stderr" || fail "the disk audio driver was not opened"
"$probe" tones "$work/tones.raw" "$streamRate" || fail "the tones are not the rebound tones at the show's pace"
echo "ok: the rebound tones"
