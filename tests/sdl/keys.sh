# Esc with Num Lock or Caps Lock on, or with Shift or Ctrl held, leaves the show running and says
# why in the window's title (and once on stderr) until the lock is off or the key released, and
# on the screen, in the black bar beside the picture, for three seconds; a
# plain Esc fades the screen to red and leaves the listing, which stays in the window until a key
# press; then the show ends with status 0, the listing on stdout.
source "$(dirname "$0")/virtualScreen.sh"
needTools import

# Big enough for the 640-column listing to show every column in full somewhere.
startScreen 1600x1000
startWindowManager
startShow -- --mute
waitForWindow
waitForFocus
waitForPicture 60 running 0 0 1600 1000

titleIs() { [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$1" ]; }

# refusedEsc NAME HINT PRESS RELEASE: with PRESS (xdotool words) done, Esc is refused: the title
# shows HINT, the show runs on with its picture; after RELEASE the title is the plain name again.
refusedEsc() {
  local name=$1 hint=$2 press=$3 release=$4
  # shellcheck disable=SC2086
  xdotool $press key Escape
  waitFor 10 "the title saying \"$hint\" after Esc with $name" titleIs "vexor-advert: $hint"
  showRunning || fail "Esc with $name ended the show"
  # On the screen too, in the black bar beside the picture, which stays the show's own.
  waitForShot 10 "$name" hint 0 0 1600 1000
  # shellcheck disable=SC2086
  xdotool $release
  waitFor 10 "the title losing the hint once $name is over" titleIs vexor-advert
  # The hint leaves the screen after its few seconds: the bars are clean black again.
  waitForShot 15 "$name-cleared" nohint 0 0 1600 1000
  "$probe" picture "$work/$name-cleared.ppm" 0 0 1600 1000 >/dev/null || fail "the bars are not clean after the hint"
  echo "ok: Esc with $name is refused; the title and the screen say why, then clear"
}
refusedEsc "Num Lock on" "Esc needs Num Lock off" "key Num_Lock" "key Num_Lock"
refusedEsc "Caps Lock on" "Esc needs Caps Lock off" "key Caps_Lock" "key Caps_Lock"
refusedEsc "Shift held" "Esc needs Shift released" "keydown Shift_L" "keyup Shift_L"
refusedEsc "Ctrl held" "Esc needs Ctrl released" "keydown Control_R" "keyup Control_R"
said=$(grep -c "^vexor-advert: Esc needs" "$work/stderr" || true)
[ "$said" = 1 ] || fail "stderr said $said times why an Esc was refused instead of once"

"$probe" listing >"$work/expected-listing" || fail "the show run headless leaves no listing"
xdotool key Escape
# The fade lasts 54 refreshes, some 0.8 s: screenshots catch the screen in one red.
sawRed=""
while [ -z "$sawRed" ] && showRunning; do
  shot fade
  if "$probe" red "$work/fade.ppm" 0 0 1600 1000 >"$work/fade.txt"; then sawRed=$(cat "$work/fade.txt"); fi
done
[ -n "$sawRed" ] || fail "no red screen while the show ended"
echo "ok: the fade showed $sawRed"
waitForShot 15 listing pixels 0 0 1600 1000 sharp
showRunning || fail "the show ended with the listing instead of holding it"
[ ! -s "$work/stdout" ] || fail "the listing was printed before the window closed"
echo "ok: the listing stays in the window"
xdotool key space
waitForEnd 15
[ "$showStatus" = 0 ] || fail "the show ended with status $showStatus instead of 0"
diff "$work/expected-listing" "$work/stdout" >"$work/listing.diff" ||
  fail "the listing on stdout differs from the final text screen: $(cat "$work/listing.diff")"
echo "ok: a key after the listing ends the show with status 0 and the listing on stdout"
