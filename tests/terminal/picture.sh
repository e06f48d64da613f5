# In each cell form the pane shows the running show: the playfield's interior colour across the
# middle and the still parts of the side bands in their colours, as the show run headless and
# reduced the same way has them.
source "$(dirname "$0")/tmuxPane.sh"

for form in truecolor 256 16; do
  startPane "$advert" "--terminal=$form"
  waitForPicture 60 "$form" "$form"
  stopPane
done
