# vexor-advert --screensaver draws into a window someone else made and handed over, as
# XScreenSaver does with XSCREENSAVER_WINDOW: the whole picture at the window's size, the window
# left at its place, size and name; silent (no audio device is opened) unless --sound; SIGTERM,
# which XScreenSaver sends when the screen is unblanked, ends it with status 0 and no listing.
# After an Esc has ended one show, its listing stays 10 s (as --loop holds it), then another
# starts. --window-id names the window too. A window
# id that is no number, or one with no window, gets one line and no show.
source "$(dirname "$0")/virtualScreen.sh"
needTools import xwininfo
host=$(dirname "$probe")/vexor_host_window
[ -x "$host" ] || fail "vexor_host_window is not beside the probe"

startScreen 1600x1000
hostPid=""
saverPid=""
stopHost() {
  for pid in "$saverPid" "$hostPid"; do
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  done
  cleanUp
}
trap stopHost EXIT
# As large as the 640-column listing needs to show every column in full: 2 pixels each.
"$host" 1280 960 >"$work/host.txt" &
hostPid=$!
waitFor 10 "the host window" test -s "$work/host.txt"
hostWindow=$(head -1 "$work/host.txt")
hostArea() {
  xwininfo -id "$hostWindow" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print x, y, w, h }'
}
[ "$(hostArea)" = "0 0 1280 960" ] || fail "the host window is $(hostArea)"

startShow XSCREENSAVER_WINDOW="$hostWindow" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/silent.raw" -- --screensaver
# shellcheck disable=SC2046
waitForPicture 60 handedOver $(hostArea)
[ "$(hostArea)" = "0 0 1280 960" ] || fail "the show moved or resized the window it was handed: $(hostArea)"
[ "$(xdotool getwindowname "$hostWindow")" = "host window" ] || fail "the show renamed the window it was handed"
! xdotool search --name '^vexor-advert$' >/dev/null 2>&1 || fail "the show opened a window of its own"
echo "ok: the whole picture in the window XSCREENSAVER_WINDOW names, which keeps its place, size and name"

# An Esc ends this show; after the listing's hold the next one starts in the same window, and
# no listing goes to stdout.
xdotool windowfocus --sync "$hostWindow" 2>/dev/null || true
xdotool key --window "$hostWindow" Escape
sawRed=""
deadline=$((SECONDS + 30))
while [ -z "$sawRed" ] && [ $SECONDS -lt $deadline ]; do
  shot fade
  # shellcheck disable=SC2046
  if "$probe" red "$work/fade.ppm" $(hostArea) >/dev/null; then sawRed=yes; fi
done
[ -n "$sawRed" ] || fail "no fade after Esc in the handed-over window"
# shellcheck disable=SC2046
waitForShot 30 listing pixels $(hostArea) sharp
# shellcheck disable=SC2046
waitForPicture 60 nextShow $(hostArea)
showRunning || fail "the screensaver ended after one show"
echo "ok: after the fade and the held listing, a new show in the same window"

kill -TERM "$showPid"
waitForEnd 10
[ "$showStatus" = 0 ] || fail "SIGTERM gave status $showStatus instead of 0"
[ ! -s "$work/stdout" ] || fail "the screensaver printed a listing"
[ ! -e "$work/silent.raw" ] || fail "the screensaver opened an audio device without --sound"
[ ! -s "$work/stderr" ] || fail "the screensaver said something: $(cat "$work/stderr")"
echo "ok: silent, and SIGTERM ends it with status 0"

# --window-id in decimal, with --sound: the tones reach the audio device.
startShow SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw" -- --screensaver --sound --window-id "$((hostWindow))"
# shellcheck disable=SC2046
waitForPicture 60 windowId $(hostArea)
waitFor 30 "the sound with --sound" test -s "$work/sound.raw"
kill -TERM "$showPid"
waitForEnd 10
[ "$showStatus" = 0 ] || fail "--window-id: SIGTERM gave status $showStatus instead of 0"
echo "ok: --window-id $((hostWindow)) --sound"

# Ids that are no window: one line each, no show.
refused() {
  local expected=$1 words=$2
  shift 2
  local got=0
  timeout 20 env ${VEXOR_SHOW_ASAN_OPTIONS:+ASAN_OPTIONS=$VEXOR_SHOW_ASAN_OPTIONS} "$@" >"$work/stdout" 2>"$work/stderr" || got=$?
  [ "$got" = "$expected" ] || fail "$*: status $got instead of $expected: $(cat "$work/stderr")"
  [ "$(grep -c . "$work/stderr")" = 1 ] && grep -q "^vexor-advert: .*$words" "$work/stderr" ||
    fail "$*: not one line saying $words: $(cat "$work/stderr")"
}
refused 2 "not a window id" env XSCREENSAVER_WINDOW='0x12; touch /tmp/x' "$advert" --screensaver
refused 2 "not a window id" env XSCREENSAVER_WINDOW=-5 "$advert" --screensaver
refused 2 "not a window id" "$advert" --screensaver --window-id 12abc
refused 2 "needs the window to draw into" env -u XSCREENSAVER_WINDOW "$advert" --screensaver
refused 1 "no window 0x1fffff0" "$advert" --screensaver --window-id 0x1fffff0
echo "ok: window ids that are no window are refused in one line"

# A real XScreenSaver from Debian, with the show as its one hack, as the README says to set it
# up: it starts the show in its own window when the screen blanks, and ends it when the screen
# comes back. XScreenSaver launches no hacks as root, so a root test runs it as nobody.
needTools xscreensaver xscreensaver-command
kill "$hostPid" 2>/dev/null || true
wait "$hostPid" 2>/dev/null || true
hostPid=""
saverHome=$work/saver
mkdir -p "$saverHome/bin"
ln -s "$advert" "$saverHome/bin/vexor-advert"
printf '%s\n' "mode: one" "selected: 0" "timeout: 0:30:00" "lock: False" "splash: False" "fade: False" \
  "unfade: False" "programs: vexor-advert --screensaver \\n" >"$saverHome/.xscreensaver"
asUser=()
if [ "$(id -u)" = 0 ]; then
  needTools setpriv
  asUser=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  chmod -R a+rwX "$saverHome"
fi
saver() { "${asUser[@]}" env HOME="$saverHome" PATH="$saverHome/bin:$PATH" DISPLAY="$DISPLAY" "$@"; }
saver xscreensaver -no-splash -verbose >"$work/xscreensaver.log" 2>&1 &
saverPid=$!
saverUp() { saver xscreensaver-command -version >/dev/null 2>&1; }
waitFor 30 "XScreenSaver starting" saverUp
saver xscreensaver-command -activate >>"$work/xscreensaver.log" 2>&1
hackPid=""
hackStarted() {
  hackPid=$(sed -nE 's/.*forked "vexor-advert --screensaver" in pid ([0-9]+).*/\1/p' "$work/xscreensaver.log" | tail -1)
  [ -n "$hackPid" ]
}
waitFor 30 "XScreenSaver starting the show" hackStarted
deadline=$((SECONDS + 60))
until shot saver && "$probe" picture "$work/saver.ppm" 0 0 1600 1000 >"$work/saver.txt"; do
  [ $SECONDS -lt $deadline ] || fail "the show under XScreenSaver: $(cat "$work/saver.txt"); $(tail -5 "$work/xscreensaver.log")"
  sleep 0.2
done
echo "ok: XScreenSaver runs the show in its window: $(grep -o 'forked "vexor-advert --screensaver".*' "$work/xscreensaver.log")"
saver xscreensaver-command -deactivate >>"$work/xscreensaver.log" 2>&1
# Gone, or a zombie that XScreenSaver has not reaped yet; a sanitizer build takes seconds to exit.
hackEnded() { [ ! -e "/proc/$hackPid" ] || grep -qE '^[0-9]+ \(.*\) Z' "/proc/$hackPid/stat" 2>/dev/null; }
waitFor 60 "the show ending as the screen comes back" hackEnded
echo "ok: and ends it when the screen comes back"
