#!/usr/bin/env bash
# A terminal session's bytes, the same on every run: vexor-advert in a pty of 160 x 60 cells (or
# a board caller's 80 x 25, where the ticker is text) on a virtual clock (scripts/virtualClock.c), in each form and at a fixed --fps, Esc at a fixed show
# time and the listing after it. With two programs, says for each session whether the two wrote
# the same bytes, and fails when any differ: the check that a change left the terminal's output
# as it was.
#
#   bash scripts/terminalBytes.sh ADVERT [OTHER_ADVERT]
#
# The sessions go to build/terminal-bytes/{first,second}/FORM.bin.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: terminalBytes.sh ADVERT [OTHER_ADVERT]" >&2; exit 2; }
out=$root/build/terminal-bytes
mkdir -p "$out"
cc -O2 -shared -fPIC -o "$out/virtualClock.so" "$root/scripts/virtualClock.c" -ldl

# session ADVERT FILE COLUMNS ROWS XPIXELS YPIXELS INPUT OPTION...: one session, its bytes to FILE.
session() {
  local advert=$1 file=$2 columns=$3 rows=$4 xpixels=$5 ypixels=$6 input=$7
  shift 7
  python3 - "$file" "$columns" "$rows" "$xpixels" "$ypixels" env TZ=UTC LD_PRELOAD="$out/virtualClock.so" \
    VCLOCK_INPUT="$input" "$advert" "$@" <<'PY'
import fcntl, os, pty, struct, sys, termios
path, columns, rows, xpixels, ypixels = sys.argv[1], *map(int, sys.argv[2:6])
pid, master = pty.fork()
if pid == 0:
    fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, xpixels, ypixels))
    os.execvp(sys.argv[6], sys.argv[6:])
data = bytearray()
while True:
    try:
        chunk = os.read(master, 65536)
    except OSError:
        break
    if not chunk:
        break
    data += chunk
_, status = os.waitpid(pid, 0)
open(path, "wb").write(data)
if os.waitstatus_to_exitcode(status) != 0:
    sys.exit("the session ended with status %d" % os.waitstatus_to_exitcode(status))
PY
}

# Name, terminal size in cells, cell size in pixels (0 0: unknown), when Esc comes, and the options.
sessions=(
  "truecolor 160 60 0 0 20000:1b --terminal=truecolor --fps 35"
  "256 160 60 0 0 20000:1b --terminal=256 --fps 35"
  "16 160 60 0 0 20000:1b --terminal=16 --fps 70"
  "truecolor-fps10 160 60 0 0 12000:1b --terminal=truecolor --fps 10"
  "sixel-own-pixels 160 60 0 0 12000:1b --terminal=sixel --fps 35"
  "sixel-cells 160 60 1280 960 20000:1b --terminal=sixel --fps 35"
  "sixel-cells-fps70 160 60 1280 960 12000:1b --terminal=sixel --fps 70"
  "16-80x25 80 25 0 0 30000:1b --terminal=16 --fps 35"
  "256-80x25 80 25 0 0 30000:1b --terminal=256 --fps 35"
  "truecolor-80x25 80 25 0 0 30000:1b --terminal=truecolor --fps 35"
)
labels=(first second)
programs=("$@")
for i in "${!programs[@]}"; do
  mkdir -p "$out/${labels[$i]}"
  for entry in "${sessions[@]}"; do
    read -r -a fields <<<"$entry"
    session "${programs[$i]}" "$out/${labels[$i]}/${fields[0]}.bin" "${fields[@]:1}"
  done
done
[ ${#programs[@]} -eq 2 ] || { echo "sessions in $out/first"; exit 0; }
differ=0
for entry in "${sessions[@]}"; do
  name=${entry%% *}
  if cmp -s "$out/first/$name.bin" "$out/second/$name.bin"; then
    echo "identical: $name ($(stat -c %s "$out/first/$name.bin") bytes)"
  else
    echo "DIFFERENT: $name ($(cmp "$out/first/$name.bin" "$out/second/$name.bin" 2>&1 | head -1))"
    differ=1
  fi
done
exit "$differ"
