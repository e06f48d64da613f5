# Without a display, with stdout a terminal, the show comes up in the terminal and says so in one
# line. Esc there fades the screen and ends the show with status 0, the listing printed in its
# colours into the normal screen and the terminal as it was.
source "$(dirname "$0")/tmuxPane.sh"

startPane env -u DISPLAY -u WAYLAND_DISPLAY COLORTERM=truecolor "$advert"
waitForPicture 60 running truecolor
pane send-keys -t 0 Escape
waitForRed
echo "ok: the fade showed $sawRed"
waitForEnd 30
[ "$showStatus" = 0 ] || fail "Esc ended the show with status $showStatus instead of 0"
expectTerminalRestored "Esc"
expectListingInPane
pane capture-pane -p -e -S - -E - -t 0 >"$work/after-colours.txt"
grep -q $'\x1b\\[9[0-7]m\\|\x1b\\[3[0-7]m' "$work/after-colours.txt" || fail "the listing has no colours"
own=$(grep -c '^vexor-advert: ' "$run/stderr" || true)
[ "$own" = 1 ] || fail "$own lines of its own on stderr instead of the one saying it shows in the terminal"
grep -q "in this terminal" "$run/stderr" || fail "no line saying that the show is in the terminal"
echo "ok: Esc ends the show with status 0 and the listing in the pane; the terminal is as it was"
