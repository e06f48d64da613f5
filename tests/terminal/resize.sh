# A resize of the window refits the picture at once: at the new size the pane shows the show
# fitted to it, centred, with nothing left of the old picture around it.
source "$(dirname "$0")/tmuxPane.sh"

startPane "$advert" --terminal=truecolor
waitForPicture 60 large truecolor
for size in 100x40 200x50 160x60; do
  pane resize-window -t 0 -x "${size%x*}" -y "${size#*x}"
  waitForPicture 20 "resized-$size" truecolor
done
