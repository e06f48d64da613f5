# Esc with Num Lock or Caps Lock on, or with Shift or Ctrl held, leaves the show running; a plain
# Esc fades the screen to red and ends the show with status 0, leaving the listing on stdout.
source "$(dirname "$0")/virtualScreen.sh"
needTools import

startScreen 800x500
startWindowManager
startShow
waitForWindow
waitForPicture 60 running 0 0 800 500

# ignoredEsc NAME XDOTOOL-ARGS...: after the keys the show still runs. The exit sequence takes
# under a second of show time, so one and a half seconds tell an ignored Esc from a taken one.
ignoredEsc() {
  local name=$1
  shift
  xdotool "$@"
  sleep 1.5
  showRunning || fail "Esc with $name ended the show"
  shot "$name"
  "$probe" picture "$work/$name.ppm" 0 0 800 500 >"$work/$name.txt" ||
    fail "Esc with $name changed the picture: $(cat "$work/$name.txt")"
  echo "ok: Esc with $name is ignored"
}
ignoredEsc "Num Lock on" key Num_Lock key Escape key Num_Lock
ignoredEsc "Caps Lock on" key Caps_Lock key Escape key Caps_Lock
ignoredEsc "Shift held" keydown Shift_L key Escape keyup Shift_L
ignoredEsc "Ctrl held" keydown Control_R key Escape keyup Control_R

"$probe" listing >"$work/expected-listing" || fail "the show run headless leaves no listing"
xdotool key Escape
# The fade lasts 54 refreshes, some 0.8 s: screenshots catch the screen in one red.
sawRed=""
while [ -z "$sawRed" ] && showRunning; do
  shot fade
  if "$probe" red "$work/fade.ppm" 0 0 800 500 >"$work/fade.txt"; then sawRed=$(cat "$work/fade.txt"); fi
done
[ -n "$sawRed" ] || fail "no red screen while the show ended"
echo "ok: the fade showed $sawRed"
waitForEnd 15
[ "$showStatus" = 0 ] || fail "Esc ended the show with status $showStatus instead of 0"
diff "$work/expected-listing" "$work/stdout" >"$work/listing.diff" ||
  fail "the listing on stdout differs from the final text screen: $(cat "$work/listing.diff")"
echo "ok: Esc ends the show with status 0 and the listing on stdout"
