# With --bell the terminal's bell rings at the ball's rebounds; without it the show is silent.
# Two panes start together: once the one with --bell has rung twice, the ball has rebounded in
# both, and the other must not have rung at all.
source "$(dirname "$0")/tmuxPane.sh"

startPane "$advert" --terminal=16 --bell
pane pipe-pane -o -t 0 "cat >'$work/bell.out'"
silent=$(pane new-window -d -P -F '#{pane_id}' "'$advert' --terminal=16 2>/dev/null")
pane pipe-pane -o -t "$silent" "cat >'$work/silent.out'"
bells() {
  tr -cd '\a' <"$1" 2>/dev/null | wc -c
}
rungTwice() {
  [ "$(bells "$work/bell.out")" -ge 2 ]
}
waitFor 90 "two bells with --bell" rungTwice
[ "$(bells "$work/silent.out")" = 0 ] || fail "the show without --bell rang the bell"
[ -s "$work/silent.out" ] || fail "the show without --bell wrote nothing"
echo "ok: --bell rings at the rebounds; without it the show is silent"
