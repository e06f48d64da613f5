# Alt+Enter turns the full screen show into a 1280 x 960 window, which the picture fills edge to
# edge at 4:3; SIGTERM then ends it with status 0. (With no window manager, the window keeps the
# size it asks for.) Started with --window=WxH --mute --no-hold, the show opens a window of that
# size, opens no audio device, and ends with the listing as soon as Esc has left it. The window
# follows a resize from outside and carries the show's logo as its icon. A --display the desktop
# does not have is refused.
source "$(dirname "$0")/virtualScreen.sh"
needTools import

startScreen 1600x1000
# No sound card here and no XDG_RUNTIME_DIR: the sound and Wayland libraries would say so in
# lines of their own; only the show's one line about the sound may reach stderr.
startShow XDG_RUNTIME_DIR= -- 
waitForWindow
# Without a window manager SDL may map a full screen window as it makes it, just before the icon.
hasIcon() { xprop -id "$window" _NET_WM_ICON 2>/dev/null | grep -q "Icon (64 x 64)"; }
waitFor 10 "a 64 x 64 icon on the window" hasIcon
echo "ok: the window's icon"
waitForFocus
xdotool key alt+Return
isWindowSize() {
  read -r _ _ width height <<<"$(windowArea)"
  [ "$width" = "$1" ] && [ "$height" = "$2" ]
}
waitFor 10 "a 1280 x 960 window" isWindowSize 1280 960
# shellcheck disable=SC2046
waitForPicture 60 windowed $(windowArea)
# A refused Esc's hint in a window without black bars: over the picture's bottom edge, then gone.
xdotool key Num_Lock Escape
# shellcheck disable=SC2046
waitForShot 10 hint hint $(windowArea)
xdotool key Num_Lock
# shellcheck disable=SC2046
waitForShot 15 hintCleared nohint $(windowArea)
echo "ok: the hint over the bottom of the picture in a window, and gone again"

kill -TERM "$showPid"
waitForEnd 10
[ "$showStatus" = 0 ] || fail "SIGTERM gave status $showStatus instead of 0"
[ ! -s "$work/stdout" ] || fail "SIGTERM printed a listing"
echo "ok: the window, and SIGTERM"
! grep -E "^ALSA lib|XDG_RUNTIME_DIR|jack server" "$work/stderr" >"$work/noise.txt" ||
  fail "the libraries' probing reached stderr: $(head -3 "$work/noise.txt")"
if [ -e /dev/snd ]; then
  echo "ok: a sound device is there, so no line about its absence is looked for"
else
  [ "$(grep -c '^vexor-advert: no audio device' "$work/stderr")" = 1 ] ||
    fail "not one line about the missing audio device: $(cat "$work/stderr")"
  echo "ok: without a sound device, one line of our own and none of the libraries'"
fi

startShow SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/muted.raw" -- --window=900x700 --mute --no-hold
waitForWindow
waitFor 10 "a 900 x 700 window" isWindowSize 900 700
waitForFocus
# shellcheck disable=SC2046
waitForPicture 60 window900 $(windowArea)
# Resized from outside, the window shows the whole picture at its new size, letterboxed afresh.
xdotool windowsize "$window" 1000 500
waitFor 10 "the window resized to 1000 x 500" isWindowSize 1000 500
# shellcheck disable=SC2046
steadyPicture resized $(windowArea)
"$probe" listing >"$work/expected-listing" || fail "the show run headless leaves no listing"
xdotool key Escape
waitForEnd 15
[ "$showStatus" = 0 ] || fail "Esc with --no-hold ended the show with status $showStatus instead of 0"
diff "$work/expected-listing" "$work/stdout" >"$work/listing.diff" ||
  fail "the listing on stdout differs from the final text screen: $(cat "$work/listing.diff")"
[ ! -e "$work/muted.raw" ] || fail "--mute opened the audio device (the disk driver wrote $work/muted.raw)"
! grep -q "no audio device" "$work/stderr" || fail "--mute still looked for an audio device"
echo "ok: --window=900x700 --mute --no-hold"

# A monitor the desktop does not have: one line that names it, status 2, no window.
got=0
timeout 20 env ${VEXOR_SHOW_ASAN_OPTIONS:+ASAN_OPTIONS=$VEXOR_SHOW_ASAN_OPTIONS} "$advert" --display 3 --mute \
  >"$work/stdout" 2>"$work/stderr" || got=$?
[ "$got" = 2 ] || fail "--display 3 on a one-monitor screen gave status $got instead of 2"
[ "$(grep -c '^vexor-advert: ' "$work/stderr")" = 1 ] || fail "--display 3: not one line of its own on stderr"
grep -qF "vexor-advert: --display 3: the desktop has one monitor, 0" "$work/stderr" ||
  fail "--display 3: $(cat "$work/stderr")"
echo "ok: --display 3 on a screen with one monitor"
