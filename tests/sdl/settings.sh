# The settings file as a user keeps one: its lines are the show's options, the command line
# overrides them, a bad line is named with the file and its number (status 2, no window), and
# --remember keeps the window's last size, full screen and the sound in it, with the user's other
# lines and comments as they were, the file's mode kept, written whole through a symlink to it.
source "$(dirname "$0")/virtualScreen.sh"
needTools xdotool

folder=$XDG_CONFIG_HOME/vexor-advert
settings=$folder/vexor-advert.conf
mkdir -p "$folder"

# A bad line: one line naming the file and the line, status 2, before any window.
printf '# my settings\n\nscale = smooth\n' >"$settings"
got=0
timeout 20 "$advert" --window >"$work/stdout" 2>"$work/stderr" || got=$?
[ "$got" = 2 ] || fail "a bad settings line gave status $got instead of 2"
[ "$(cat "$work/stderr")" = "vexor-advert: $settings:3: scale \"smooth\": not one of sharp, integer, nearest" ] ||
  fail "a bad settings line: $(cat "$work/stderr")"
# --help still works with it.
timeout 20 "$advert" --help >/dev/null || fail "--help with a bad settings file ended with status $?"
echo "ok: a bad line names the file and the line, status 2; --help still works"

startScreen 1600x1000
isWindowSize() {
  read -r _ _ width height <<<"$(windowArea)"
  [ "$width" = "$1" ] && [ "$height" = "$2" ]
}
# Esc ends the show, which must end with status 0.
endWithEsc() {
  xdotool key Escape
  waitForEnd 30
  [ "$showStatus" = 0 ] || fail "Esc ended the show with status $showStatus instead of 0"
}

# What --remember leaves after a run that went full screen, whichever way.
rememberedFullScreen='# my settings

scale = integer
window = 1000x750
fullscreen = yes
mute = yes'

# The file's window, and the command line over the file's sound.
printf '# my settings\nwindow = 900x700   # a small one\n\nmute = no\nscale = integer\n' >"$settings"
# The real file is behind a link, as a dotfiles folder keeps it, and private.
mv "$settings" "$folder/real.conf"
ln -s real.conf "$settings"
chmod 600 "$folder/real.conf"
startShow SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/muted.raw" -- --mute --no-hold --remember
waitForWindow
waitFor 10 "the file's 900 x 700 window" isWindowSize 900 700
waitForFocus
xdotool windowsize "$window" 1000 750
waitFor 10 "the window resized to 1000 x 750" isWindowSize 1000 750
endWithEsc
[ ! -e "$work/muted.raw" ] || fail "--mute on the command line did not win over the file's mute = no"
echo "ok: the file's window size, and --mute over the file's mute = no"

expected='# my settings

scale = integer
window = 1000x750
mute = yes'
[ "$(cat "$settings")" = "$expected" ] || fail "--remember left: $(cat "$settings")"
[ -L "$settings" ] || fail "--remember replaced the link with a file"
[ "$(stat -c %a "$folder/real.conf")" = 600 ] || fail "--remember changed the file's mode to $(stat -c %a "$folder/real.conf")"
echo "ok: --remember kept the window's last size and the sound, the comments, the link and the mode"

# The remembered size comes back.
startShow -- --no-hold
waitForWindow
waitFor 10 "the remembered 1000 x 750 window" isWindowSize 1000 750
waitForFocus
endWithEsc
[ "$(cat "$settings")" = "$expected" ] || fail "a run without --remember changed the file: $(cat "$settings")"
echo "ok: the remembered window came back; without --remember the file stays as it was"

# Alt+Enter to full screen: remembered after the window's last size.
startShow -- --no-hold --remember
waitForWindow
waitFor 10 "the remembered 1000 x 750 window" isWindowSize 1000 750
waitForFocus
xdotool key alt+Return
isFullScreen() { isWindowSize 1600 1000; }
waitFor 10 "full screen after Alt+Enter" isFullScreen
# shellcheck disable=SC2046
waitForPicture 60 fullScreenByKey $(windowArea) integer
endWithEsc
[ "$(cat "$settings")" = "$rememberedFullScreen" ] || fail "--remember after Alt+Enter left: $(cat "$settings")"
echo "ok: Alt+Enter to full screen remembered, after the window's last size"
printf '# my settings\n\nscale = integer\nwindow = 1000x750\nmute = yes\n' >"$settings"

# Full screen all the run long: remembered after the window line, which stays, so that Alt+Enter
# comes back to that size.
startWindowManager
startShow -- --fullscreen --no-hold --remember
waitForWindow
waitForFocus
waitForPicture 60 fullScreen 0 0 1600 1000 integer
endWithEsc
[ "$(cat "$settings")" = "$rememberedFullScreen" ] || fail "--remember after full screen left: $(cat "$settings")"
echo "ok: full screen remembered after the window line"
