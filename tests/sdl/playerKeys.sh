# The player's keys, which the window takes before the show could see them: F1 shows the keys
# over the picture until any key; Pause (or Space) holds the show's clock, picture and sound,
# with the title saying so, and lets it go on exactly where it stopped (a pause of 2 s moves the
# show clock by nothing: the show time the title names when paused again has grown by the wall
# time that ran between, not by the pause); M silences the speaker (the disk audio driver writes
# nothing but silence while it is off) and brings it back; F11 switches full screen and back;
# F12 saves the held listing as two PNGs in the user's pictures folder (the screen's own pixels,
# equal to vexor-capture's --snap of the same listing, and the picture as shown, equal to the
# screenshot of the window), named with the date and time and never over a file already there,
# with one line on stderr naming them; without a pictures folder, or without xdg-user-dir, they go
# to the home folder.
source "$(dirname "$0")/virtualScreen.sh"
needTools import compare
capture=$(dirname "$advert")/vexor-capture
[ -x "$capture" ] || fail "vexor-capture is not beside vexor-advert"

startScreen 1600x1000
startWindowManager
home=$work/home
mkdir -p "$home/Pictures" "$work/config"
# xdg-user-dir reads the user's folders from here.
echo "XDG_PICTURES_DIR=\"\$HOME/Pictures\"" >"$work/config/user-dirs.dirs"
startShow HOME="$home" XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw" --
waitForWindow
waitForFocus
waitForPicture 60 running 0 0 1600 1000
titleIs() { [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$1" ]; }
pausedTitle() { [[ "$(xdotool getwindowname "$window" 2>/dev/null)" == "vexor-advert: paused at "* ]]; }
pausedAt() { xdotool getwindowname "$window" | sed -E 's/^vexor-advert: paused at ([0-9.]+) s.*/\1/'; }

# F1: the keys over the picture; any key takes them away, and the show runs on.
xdotool key F1
pictureCovered() {
  shot keys
  ! "$probe" picture "$work/keys.ppm" 0 0 1600 1000 >"$work/keys.txt"
}
waitFor 10 "the keys over the picture" pictureCovered
xdotool key a
waitForPicture 10 keysGone 0 0 1600 1000
showRunning || fail "a key that closed the keys ended the show"
echo "ok: F1 shows the keys over the picture until a key"

# Pause: the title says so, the picture stands, and 2 s later nothing has moved.
xdotool key Pause
waitFor 10 "the title saying the show is paused" pausedTitle
first=$(pausedAt)
shot paused1
sleep 2
shot paused2
cmp -s "$work/paused1.ppm" "$work/paused2.ppm" || fail "the picture moved while the show was paused"
[ "$(pausedAt)" = "$first" ] || fail "the show time moved while paused: $first, then $(pausedAt)"
# The wall clock from before the key that lets the show go on: whatever the show runs from then
# on falls inside it.
resumed=$(date +%s.%N)
xdotool key Pause
waitFor 10 "the title without the pause" titleIs vexor-advert
sleep 1
xdotool key space
waitFor 10 "the title saying the show is paused again" pausedTitle
pausedAgain=$(date +%s.%N)
second=$(pausedAt)
# Between the two pauses the show ran no longer than the wall time between the keys (give or take
# a refresh, as the title names the last one shown); had the 2 s pause counted, it would have run
# 2 s more to catch up.
awk -v a="$first" -v b="$second" -v r="$resumed" -v p="$pausedAgain" \
  'BEGIN { ran = b - a; wall = p - r; exit !(ran > 0 && ran <= wall + 0.1) }' ||
  fail "paused at $first s, then at $second s: the show ran more than the $(awk -v r="$resumed" -v p="$pausedAgain" 'BEGIN { print p - r }') s of wall time between"
xdotool key space
waitFor 10 "the title without the pause" titleIs vexor-advert
echo "ok: Pause and Space hold the show at $first s and at $second s; the 2 s pause moved its clock by nothing"

# M: the speaker silent, then heard again.
enoughTones() { [ "$("$probe" tones "$work/sound.raw" --count)" -ge 3 ]; }
waitFor 60 "three rebound tones" enoughTones
xdotool key m
# What the driver had taken before the key may still sound; from a moment later on, silence.
sleep 0.5
from=$(stat -c %s "$work/sound.raw")
# Three seconds of samples: ten rebounds or so, none of them heard.
grown() { [ "$(stat -c %s "$work/sound.raw")" -ge $((from + 3 * 44100 * 2)) ]; }
waitFor 30 "three seconds of sound while muted" grown
to=$(stat -c %s "$work/sound.raw")
xdotool key m
"$probe" silent "$work/sound.raw" "$from" "$to" >"$work/silent.txt" ||
  fail "M left the speaker sounding: $(cat "$work/silent.txt")"
tonesAfter() {
  "$probe" silent "$work/sound.raw" "$to" "$(stat -c %s "$work/sound.raw")" >/dev/null && return 1
  return 0
}
waitFor 30 "the tones again after M" tonesAfter
echo "ok: M silences the speaker ($(cat "$work/silent.txt")) and brings it back"

# F11: a window, and full screen again.
xdotool key F11
waitFor 10 "the window leaving full screen" bash -c "! xprop -id $window _NET_WM_STATE | grep -q FULLSCREEN"
xdotool key F11
waitFor 10 "the window going full screen again" bash -c "xprop -id $window _NET_WM_STATE | grep -q FULLSCREEN"
steadyPicture fullScreenAgain 0 0 1600 1000
echo "ok: F11 switches full screen and back"

# F12 on the held listing, twice in the same second or not: never the same name twice.
xdotool key Escape
waitForShot 30 listing pixels 0 0 1600 1000 sharp
xdotool key F12
saved() { [ "$(grep -c "^vexor-advert: saved the screen as " "$work/stderr")" -ge "$1" ]; }
waitFor 10 "a line naming the saved screen" saved 1
shot shownListing
xdotool key F12
waitFor 10 "a line naming the second saved screen" saved 2
showRunning || fail "F12 ended the held listing"
mapfile -t screens < <(grep -o "$home/Pictures/vexor-advert-[0-9-]*\.png" "$work/stderr")
mapfile -t shown < <(grep -o "$home/Pictures/vexor-advert-[0-9-]*-shown\.png" "$work/stderr")
[ "${#screens[@]}" = 2 ] && [ "${#shown[@]}" = 2 ] || fail "F12 did not name two pairs of files: $(cat "$work/stderr")"
[ "${screens[0]}" != "${screens[1]}" ] || fail "the second F12 took the first one's name"
for file in "${screens[@]}" "${shown[@]}"; do [ -s "$file" ] || fail "$file was not written"; done
[[ ${screens[0]} =~ /vexor-advert-[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6}(-[0-9]+)?\.png$ ]] ||
  fail "${screens[0]} is not named with the date and time"
"$capture" --clock 43200 --esc pass:50 --snap "end:$work/snap.png" --quiet >/dev/null ||
  fail "vexor-capture could not snap the listing"
differing=$(compare -metric AE "${screens[0]}" "$work/snap.png" null: 2>&1) || true
[ "$differing" = 0 ] || fail "F12's screen differs from vexor-capture's snap of the listing in $differing pixels"
differing=$(compare -metric AE "${shown[0]}" "$work/shownListing.ppm" null: 2>&1) || true
[ "$differing" = 0 ] || fail "F12's picture as shown differs from the screenshot in $differing pixels"
identify -format '%w x %h\n' "${screens[0]}" "${shown[0]}" >"$work/sizes.txt"
echo "ok: F12 saved the listing as the snap and as shown: $(tr '\n' ',' <"$work/sizes.txt")"

xdotool key q
waitForEnd 15
[ "$showStatus" = 0 ] || fail "the show ended with status $showStatus"

# Without a pictures folder (the user's folders name one that is not there), or without
# xdg-user-dir itself, the home folder.
for case in "no pictures folder" "no xdg-user-dir"; do
  rm -f "$home"/vexor-advert-*.png
  if [ "$case" = "no pictures folder" ]; then
    rm -rf "$home/Pictures"
    variables=()
  else
    mkdir -p "$home/Pictures"
    variables=(PATH=/nonexistent)
  fi
  startShow HOME="$home" XDG_CONFIG_HOME="$work/config" "${variables[@]}" -- --mute
  waitForWindow
  waitForFocus
  waitForPicture 60 again 0 0 1600 1000
  xdotool key F12
  waitFor 10 "a line naming the saved screen" saved 1
  grep -q "^vexor-advert: saved the screen as $home/vexor-advert-[0-9-]*\.png (320 x 200) and $home/vexor-advert-[0-9-]*-shown\.png (1600 x 1000, as shown)$" "$work/stderr" ||
    fail "$case: not the home folder: $(cat "$work/stderr")"
  ls "$home"/vexor-advert-*-shown.png >/dev/null || fail "$case: nothing in the home folder"
  kill -TERM "$showPid"
  waitForEnd 10
  echo "ok: with $case F12 saves in the home folder"
done
