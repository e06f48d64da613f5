# The window fits the screen it is on, whatever the screen and the window manager: started with
# --window, the window is the largest 4:3 size (1280 x 960 at most) whose whole frame, title bar
# and borders included, lies on the screen, centred there; a --window=WxH larger than the screen
# is made smaller with one line saying so; full screen (at the start and after Alt+Enter) shows
# the whole picture on the whole screen, also with no window manager at all, where it is a
# window without a frame at the size of the monitor. Each time the screenshot shows the whole
# picture, on clean black bars, in the area the window really has.
#   fit.sh ADVERT PROBE WORK WIDTHxHEIGHT none|matchbox|openbox
source "$(dirname "$0")/virtualScreen.sh"
needTools import xwininfo
size=$4
manager=$5
screenWidth=${size%x*}
screenHeight=${size#*x}

startScreen "$size"
[ "$manager" = none ] || startWindowManager "$manager"

# The window's contents on the screen as X Y WIDTH HEIGHT, from the X server itself.
contentsArea() {
  xwininfo -id "$window" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print x, y, w, h }'
}
# The frame the manager puts around it as LEFT RIGHT TOP BOTTOM (none: 0 0 0 0).
frameExtents() {
  local extents
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null) || true
  if [[ $extents == *=* ]]; then tr -d "," <<<"${extents#*=}"; else echo 0 0 0 0; fi
}

# checkFits NAME ASKED-WIDTH ASKED-HEIGHT: the window's frame lies on the screen, centred, and its
# contents are the largest of the asked shape that fit (under matchbox, which keeps every window at
# the size of the screen: the whole screen); the picture in it is whole.
checkFits() {
  local name=$1 askedWidth=$2 askedHeight=$3 x="" y="" width="" height="" left="" right="" top="" bottom=""
  settled() {
    read -r x y width height <<<"$(contentsArea)"
    read -r left right top bottom <<<"$(frameExtents)"
    echo "contents $x $y $width $height, frame $left $right $top $bottom" >"$work/geometry.txt"
    if [ "$manager" = matchbox ]; then
      [ "$x $y $width $height" = "0 0 $screenWidth $screenHeight" ]
    else
      local roomWidth=$((screenWidth - left - right)) roomHeight=$((screenHeight - top - bottom))
      local wantWidth=$askedWidth wantHeight=$askedHeight
      if [ $((askedWidth * roomHeight)) -gt $((askedHeight * roomWidth)) ]; then
        [ "$askedWidth" -le "$roomWidth" ] || { wantWidth=$roomWidth; wantHeight=$((askedHeight * roomWidth / askedWidth)); }
      else
        [ "$askedHeight" -le "$roomHeight" ] || { wantHeight=$roomHeight; wantWidth=$((askedWidth * roomHeight / askedHeight)); }
      fi
      [ "$width" = "$wantWidth" ] && [ "$height" = "$wantHeight" ] &&
        [ $((x - left)) -ge 0 ] && [ $((y - top)) -ge 0 ] &&
        [ $((x + width + right)) -le "$screenWidth" ] && [ $((y + height + bottom)) -le "$screenHeight" ] &&
        [ $(((x - left) - (screenWidth - x - width - right))) -ge -1 ] &&
        [ $(((x - left) - (screenWidth - x - width - right))) -le 1 ] &&
        [ $(((y - top) - (screenHeight - y - height - bottom))) -ge -1 ] &&
        [ $(((y - top) - (screenHeight - y - height - bottom))) -le 1 ]
    fi
  }
  waitFor 15 "$name: a window that fits (the last seen is in $work/geometry.txt)" settled
  steadyPicture "$name" "$x" "$y" "$width" "$height"
  echo "ok: $name: contents $width x $height at $x,$y, frame $left $right $top $bottom, whole picture"
}

# checkFullScreen NAME: the whole picture on the whole screen.
checkFullScreen() {
  local name=$1
  isFullSize() { [ "$(contentsArea)" = "0 0 $screenWidth $screenHeight" ]; }
  waitFor 15 "$name: the window covering the screen" isFullSize
  steadyPicture "$name" 0 0 "$screenWidth" "$screenHeight"
  echo "ok: $name: the whole picture on the whole screen"
}

startShow -- --window --mute
waitForWindow
waitForFocus
checkFits window 1280 960
xdotool key alt+Return
checkFullScreen "window, then full screen"
xdotool key alt+Return
checkFits "full screen, then window" 1280 960
kill -TERM "$showPid"
waitForEnd 10
[ "$showStatus" = 0 ] || fail "SIGTERM gave status $showStatus"
[ ! -s "$work/stderr" ] || fail "a window that fits said something: $(cat "$work/stderr")"

startShow -- --window=3000x1500 --mute
waitForWindow
checkFits "--window=3000x1500" 3000 1500
kill -TERM "$showPid"
waitForEnd 10
[ "$(grep -c . "$work/stderr")" = 1 ] && grep -q "^vexor-advert: --window=3000x1500 does not fit on the screen" "$work/stderr" ||
  fail "--window=3000x1500: not one line saying it was made smaller: $(cat "$work/stderr")"
echo "ok: --window=3000x1500 is made smaller, and says so: $(cat "$work/stderr")"

startShow -- --mute
waitForWindow
waitForFocus
checkFullScreen "full screen"
xdotool key alt+Return
checkFits "full screen, then window" 1280 960
xdotool key alt+Return
checkFullScreen "full screen again"
kill -TERM "$showPid"
waitForEnd 10
[ "$showStatus" = 0 ] || fail "SIGTERM gave status $showStatus"
