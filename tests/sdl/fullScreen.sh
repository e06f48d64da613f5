# The show full screen on a 16:10 screen under a window manager that keeps every window at the
# size of the screen: letterboxed at 4:3 with black bars left and right, the bars, side bands,
# frames, ring and interior in their colours. Alt+Enter asks for a window, which the manager keeps
# full size, and back: each time one whole picture, centred, on clean black bars. The manager's
# close shortcut (what its close button does) then ends the show with status 0 and no listing.
source "$(dirname "$0")/virtualScreen.sh"
needTools import

startScreen 1600x1000
startWindowManager
startShow -- --mute
waitForWindow
# The manager's shortcuts act on its active window: a key sent before the show's window is that
# one goes elsewhere.
waitForFocus
waitForPicture 60 fullScreen 0 0 1600 1000

isFullScreen() { xprop -id "$window" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_FULLSCREEN; }
xdotool key alt+Return
waitFor 10 "the window leaving full screen" bash -c "! xprop -id $window _NET_WM_STATE | grep -q FULLSCREEN"
steadyPicture windowKeptFullSize 0 0 1600 1000
echo "ok: Alt+Enter under a manager that keeps the window full size: one whole picture"
xdotool key alt+Return
waitFor 10 "the window going full screen again" isFullScreen
steadyPicture fullScreenAgain 0 0 1600 1000
echo "ok: Alt+Enter back to full screen"

xdotool key alt+c
waitForEnd 10
[ "$showStatus" = 0 ] || fail "closed by the window manager, status $showStatus instead of 0"
[ ! -s "$work/stdout" ] || fail "a close printed a listing"
echo "ok: full screen picture, and the close request"
