# Alt+Enter turns the full screen show into a 1280 x 960 window, which the picture fills edge to
# edge at 4:3; SIGTERM then ends it with status 0. (With no window manager, the window keeps the
# size it asks for.)
source "$(dirname "$0")/virtualScreen.sh"
needTools import

startScreen 1600x1000
startShow
waitForWindow
xdotool windowfocus --sync "$window"
xdotool key alt+Return
isWindowSize() {
  read -r _ _ width height <<<"$(windowArea)"
  [ "$width" = 1280 ] && [ "$height" = 960 ]
}
waitFor 10 "a 1280 x 960 window" isWindowSize
# shellcheck disable=SC2046
waitForPicture 60 windowed $(windowArea)

kill -TERM "$showPid"
waitForEnd 10
[ "$showStatus" = 0 ] || fail "SIGTERM gave status $showStatus instead of 0"
[ ! -s "$work/stdout" ] || fail "SIGTERM printed a listing"
echo "ok: the window, and SIGTERM"
