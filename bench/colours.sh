#!/usr/bin/env bash
# Colours in 256 and 16: a minute of the running show (one screen a show second from 10 s), each
# screen shown by the program's cells and by chafa's at the same cells, for terminals of
# 160 x 60 and 80 x 25. Prints one Markdown table row per form, size and program: the mean and
# 95th-percentile CIEDE2000 difference of each cell as a whole (its two halves mixed, as the eye
# sees it) and of each half, against the area-averaged screen (see vexor-colour-error's notes).
#
#   bash bench/colours.sh        BUILD: the build folder (build/default)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build/default}
source "$root/bench/common.sh"
requireTools colours.sh chafa convert
cmake --build "$build" --target vexor-colour-error >/dev/null
tool=$build/vexor-colour-error
count=60

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$tool" screens "$work" $count

echo "| form | terminal | program | cell mean ΔE | cell 95 % ΔE | half mean ΔE | half 95 % ΔE |"
echo "|---|---|---|---|---|---|---|"
for size in 160x60 80x25; do
  columns=${size%x*}
  rows=${size#*x}
  # The picture's cells in that terminal, as the program fits them.
  fit=$("$tool" fit "$columns" "$rows")
  for form in 256 16; do
    echo "| $form | $size | vexor-advert | $("$tool" ours $form "$columns" "$rows" "$work" $count)"
    for variant in "block+space" "vhalf+solid+space" "block+space din99d"; do
      symbols=${variant%% *}
      space=rgb
      [ "$variant" = "${variant% din99d}" ] || space=din99d
      suffix=chafa-$form-$size-${symbols//+/-}-$space
      for ((frame = 0; frame < count; frame++)); do
        name=$(printf '%s/%03d' "$work" $frame)
        [ -e "$name.png" ] || convert "$name.ppm" "$name.png"
        chafa --colors $form --size "$fit" --stretch --symbols "$symbols" --color-space $space \
          "$name.png" >"$name.$suffix"
      done
      echo "| $form | $size | chafa --symbols $symbols --color-space $space |" \
        "$("$tool" chafa $form "$columns" "$rows" "$work" $count "$suffix")"
    done
  done
done
