# The show full screen on a 16:10 screen: letterboxed at 4:3 with black bars left and right, the
# bars, side bands, frames, ring and interior in their colours; the window manager's close
# shortcut (what its close button does) ends it with status 0 and no listing.
source "$(dirname "$0")/virtualScreen.sh"
needTools import

startScreen 1600x1000
startWindowManager
startShow
waitForWindow
waitForPicture 60 fullScreen 0 0 1600 1000

xdotool key alt+c
waitForEnd 10
[ "$showStatus" = 0 ] || fail "closed by the window manager, status $showStatus instead of 0"
[ ! -s "$work/stdout" ] || fail "a close printed a listing"
echo "ok: full screen picture, and the close request"
