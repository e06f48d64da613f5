# The listing Esc leaves, full screen on a screen of the size given, in each --scale mode: every
# source column and row of the 640 x 200 text screen covers as many fully coloured screen pixels
# as the mode promises (sharp: the same to within one, with at most one blended pixel at each
# edge; integer: exactly the same, centred on black; nearest: within one and never blended, as the
# window always drew it), on black bars. A key (or, after the integer one, a mouse click) then
# ends the show with status 0.
# With "opengl" after the size, SDL's GL renderer draws (on the CPU here, as llvmpipe): the sharp
# mode is then a render target at the whole-number pre-scale and a linear copy on the GPU.
#   scale.sh ADVERT PROBE WORK WIDTHxHEIGHT [opengl]
source "$(dirname "$0")/virtualScreen.sh"
needTools import
size=$4
width=${size%x*}
height=${size#*x}
renderer=()
[ "${5:-}" != opengl ] || renderer=(SDL_RENDER_DRIVER=opengl)

startScreen "$size"
startWindowManager
for mode in sharp integer nearest; do
  startShow "${renderer[@]}" -- --scale "$mode" --mute
  waitForWindow
  waitForFocus
  # The show arms its Esc in its first steps, before its first frame.
  waitForShot 30 "first-$mode" drawn 0 0 "$width" "$height"
  xdotool key Escape
  waitForShot 30 "listing-$mode" pixels 0 0 "$width" "$height" "$mode"
  sed "s/^/$mode: /" "$work/listing-$mode.txt"
  if [ "$mode" = integer ]; then xdotool click 1; else xdotool key space; fi
  waitForEnd 15
  [ "$showStatus" = 0 ] || fail "--scale $mode: status $showStatus instead of 0"
  echo "ok: --scale $mode at $size"
done
