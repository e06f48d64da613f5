# On a terminal of 80 x 25, where the ticker's letters are too small for blocks, the ticker's
# row is text: what tmux shows there is a stretch of the ticker's messages in their order, in
# every cell form, and the rest of the picture is the show's blocks. After Esc the listing is
# printed with its own colours and its first line stays on the screen.
source "$(dirname "$0")/tmuxPane.sh"

paneColumns=80
paneRows=25
for form in truecolor 256 16; do
  startPane "$advert" "--terminal=$form"
  waitForPicture 60 "$form" "$form"
  tickerUp() {
    showEnded && fail "vexor-advert ended before the ticker was up (status $(cat "$run/status"))"
    pane capture-pane -p -t 0 >"$work/$form-plain.txt"
    "$probe" ticker "$work/$form-plain.txt" $paneColumns $paneRows >"$work/$form-ticker.txt"
  }
  waitFor 60 "the ticker as text in $form ($(cat "$work/$form-ticker.txt" 2>/dev/null))" tickerUp
  echo "ok: $form: the ticker reads $(cat "$work/$form-ticker.txt")"
  stopPane
done

"$probe" listing >"$work/expected-listing"
startPane "$advert" --terminal=16
waitForPicture 60 esc 16
pane send-keys -t 0 Escape
waitForEnd 30
[ "$showStatus" = 0 ] || fail "Esc ended the show with status $showStatus instead of 0"
# The visible screen alone, without the history above it: the listing's first line is on it.
pane capture-pane -p -t 0 >"$work/after.txt"
first=$(grep -v '^$' "$work/expected-listing" | head -1)
grep -q -F -x -- "$first" <(sed 's/ *$//' "$work/after.txt") ||
  fail "the listing's first line \"$first\" is not on the 80 x 25 screen: $(head -3 "$work/after.txt")"
# Its background is the text screen's black, set by the listing itself.
pane capture-pane -p -e -t 0 >"$work/after-colours.txt"
grep -q $'\x1b\\[[0-9;]*40[;m]' "$work/after-colours.txt" || fail "the listing sets no background colour"
echo "ok: after Esc the listing's first line is on the 80 x 25 screen, on the text screen's black"
