#!/usr/bin/env bash
# The floors of the house: every file under src/ includes only headers of its own room and of
# the rooms below it. The build links each room to the rooms below it only, so a call upwards
# fails to link; this check also catches an include of a header-only piece from above, which the
# linker cannot see.
# layering.sh SOURCE_DIR
set -euo pipefail
src=$1/src

# room: the rooms it may include besides itself.
declare -A below=(
  [base]=""
  [version]=""
  [frame]="version"
  [picture]="frame"
  [effects]="frame picture"
  [messages]="frame picture"
  [animation]="frame picture effects messages"
  [show]="frame picture effects messages animation"
  [platform/clock]="frame"
  [platform/headless]="frame picture effects messages animation show"
  [platform/sdl]="base frame picture effects messages animation show platform/clock version"
  [platform/terminal]="frame picture effects messages animation show platform/clock version"
  [platform/web]="frame picture effects messages animation show platform/clock version"
  [files]="base frame picture"
  [options]="base frame"
  [capture]="base frame picture effects messages animation show platform/clock platform/headless platform/terminal files options version"
  [programs]="*"
)

roomOf() {
  local path=$1 room
  for room in "${!below[@]}"; do
    case $path in "$room"/*) echo "$room"; return ;; esac
  done
}

bad=0
checked=0
while IFS= read -r file; do
  rel=${file#"$src"/}
  room=$(roomOf "$rel")
  if [ -z "$room" ]; then
    echo "$rel: in no room of the house (add its folder to tests/layering/layering.sh)"
    bad=1
    continue
  fi
  [ "${below[$room]}" = "*" ] && continue
  while IFS= read -r included; do
    target=$(roomOf "$included")
    [ -z "$target" ] && continue
    [ "$target" = "$room" ] && continue
    case " ${below[$room]} " in *" $target "*) continue ;; esac
    echo "$rel includes $included: $room/ may include only ${below[$room]:-nothing} below it"
    bad=1
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
  checked=$((checked + 1))
done < <(find "$src" -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.in' \))

[ "$checked" -gt 0 ] || { echo "no source files found under $src"; exit 1; }
exit "$bad"
