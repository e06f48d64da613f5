# Without a display the program says why in one line and ends with status 1 at once; with an
# unknown option it names it and ends with status 2.
source "$(dirname "$0")/virtualScreen.sh"

# expectEnd NAME STATUS MESSAGE COMMAND...: the command ends within 20 s with STATUS, prints
# nothing on stdout and exactly one line of its own on stderr, which holds MESSAGE.
expectEnd() {
  local name=$1 status=$2 message=$3
  shift 3
  local got=0
  timeout 20 "$@" >"$work/stdout" 2>"$work/stderr" || got=$?
  [ "$got" != 124 ] || fail "$name: vexor-advert hung"
  [ "$got" = "$status" ] || fail "$name: status $got instead of $status"
  [ ! -s "$work/stdout" ] || fail "$name: printed on stdout"
  local own
  own=$(grep -c '^vexor-advert: ' "$work/stderr" || true)
  [ "$own" = 1 ] || fail "$name: $own lines of its own on stderr instead of 1"
  grep -qF "$message" "$work/stderr" || fail "$name: no \"$message\" on stderr"
  echo "ok: $name"
}

# A display number with no server behind it.
unused=4000
while [ -e "/tmp/.X11-unix/X$unused" ]; do unused=$((unused + 1)); done

expectEnd "no DISPLAY" 1 "vexor-advert: no X11 or Wayland display could be opened (DISPLAY is not set" \
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$advert"
expectEnd "a DISPLAY without a server" 1 \
  "vexor-advert: no X11 or Wayland display could be opened (DISPLAY=:$unused" \
  env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=":$unused" "$advert"
expectEnd "an unknown option" 2 'vexor-advert: unknown option "--no-such-option"' "$advert" --no-such-option

# expectOnePlainLine NAME COMMAND...: what the command writes on stderr is one line without a
# control character (a newline, an escape, a bell, a C1 code) or invalid UTF-8, whatever its
# arguments and environment hold: they come back as visible escapes.
expectOnePlainLine() {
  local name=$1
  shift
  timeout 20 "$@" >"$work/stdout" 2>"$work/stderr" || true
  [ "$(grep -v '^ALSA lib' "$work/stderr" | wc -l)" = 1 ] || fail "$name: not one line on stderr"
  ! LC_ALL=C grep -q $'[\x01-\x1f\x7f]' "$work/stderr" || fail "$name: a control character on stderr"
  ! LC_ALL=C grep -q $'\xc2[\x80-\x9f]' "$work/stderr" || fail "$name: a C1 code on stderr"
  iconv -f UTF-8 -t UTF-8 "$work/stderr" >/dev/null 2>&1 || fail "$name: invalid UTF-8 on stderr"
  echo "ok: $name"
}

expectOnePlainLine "an option with a newline" "$advert" $'--x\nsecond'
grep -qF 'vexor-advert: unknown option "--x\nsecond"' "$work/stderr" || fail "the newline is not shown as \\n"
expectOnePlainLine "an option of terminal escapes" "$advert" $'\e]0;pwned\a\e[2J'
expectOnePlainLine "an option of C1 codes and bad UTF-8" "$advert" $'--\xc2\x9b2J\xff\xfe'
expectOnePlainLine "a value with a newline" "$advert" $'--scale=2\nsecond'
expectOnePlainLine "a DISPLAY with a newline and an escape" \
  env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=$':'"$unused"$'\n\e[2Jsecond' "$advert"
