#!/bin/bash
# The recorder's GIF as other programs decode it: ffmpeg's decoder and ImageMagick's each turn the
# GIF back into whole pictures, and the picture shown at a moment must be the snap taken at that
# moment, pixel for pixel. The moments are multiples of 0.1 s, where a refresh and a GIF frame
# fall together, so the snap is the refresh the frame shows.
# Usage: decoders.sh VEXOR_CAPTURE WORK_FOLDER
set -euo pipefail
capture=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
cd "$work"

source "$(dirname "$0")/../support/prelude.sh"

# The start time of every frame in hundredths of a second, one a line, from the frames' delays.
frameStarts() {
  local start=0
  while read -r delay; do
    echo "$start"
    start=$((start + delay))
  done
}

# The number (from 0) of the frame shown at HUNDREDTHS, given the frames' start times in FILE.
frameAt() {
  awk -v at="$1" '$1 <= at { shown = NR - 1 } END { print shown }' "$2"
}

# Compares the picture a decoder shows at a moment with the snap, drawn at the GIF's size as the
# GIF draws it: every snap pixel a block.
check() {
  local decoder=$1 frame=$2 snap=$3 width=$4 height=$5
  local snapWidth snapHeight
  read -r snapWidth snapHeight < <(identify -format '%w %h\n' "$snap")
  convert "$snap" -sample "$((width * 100 / snapWidth))%x$((height * 100 / snapHeight))%" "drawn-$(basename "$snap")"
  local differing
  differing=$(compare -metric AE "$frame" "drawn-$(basename "$snap")" null: 2>&1 || true)
  if [ "$differing" != "0" ]; then
    failLater "$decoder: $frame differs from $snap in $differing pixels"
  fi
}

# Records RUN with snaps at the given moments (seconds) and at the end, then decodes its GIF.
record() {
  local run=$1
  shift
  local arguments=(--quiet --clock 36000 --gif "$run.gif" --snap "end:$run-end.png")
  local moments=()
  while [ "$1" != "--" ]; do
    moments+=("$1")
    arguments+=(--snap "time:$1:$run-$1.png")
    shift
  done
  shift
  "$capture" "${arguments[@]}" "$@"
  local width height
  read -r width height < <(identify -format '%w %h\n' "$run.gif[0]")

  # ffmpeg: every frame as a picture, with its start time.
  mkdir -p "$run-ffmpeg"
  ffmpeg -v error -i "$run.gif" -fps_mode passthrough "$run-ffmpeg/%05d.png"
  ffprobe -v error -select_streams v -show_entries frame=pts -of csv=p=0 "$run.gif" > "$run-ffmpeg/starts"
  # ImageMagick: every frame drawn over the ones before, with the delays.
  mkdir -p "$run-magick"
  convert "$run.gif" -coalesce "$run-magick/%05d.png"
  identify -format '%T\n' "$run.gif" | frameStarts > "$run-magick/starts"

  for decoder in ffmpeg magick; do
    # ffmpeg numbers its pictures from 1, ImageMagick from 0.
    local first=0
    [ "$decoder" = ffmpeg ] && first=1
    local frames
    frames=$(ls "$run-$decoder"/*.png | wc -l)
    if [ "$frames" != "$(wc -l < "$run-$decoder/starts")" ]; then
      failLater "$decoder: $frames pictures of $(wc -l < "$run-$decoder/starts") frames"
    fi
    for moment in "${moments[@]}"; do
      local shown
      shown=$(frameAt "$(awk -v s="$moment" 'BEGIN { printf "%d", s * 100 + 0.5 }')" "$run-$decoder/starts")
      check "$decoder" "$(printf '%s-%s/%05d.png' "$run" "$decoder" $((shown + first)))" \
        "$run-$moment.png" "$width" "$height"
    done
    check "$decoder" "$(ls "$run-$decoder"/*.png | tail -n 1)" "$run-end.png" "$width" "$height"
  done
}

# Eight seconds of the show at 320 x 200: the title, the backdrop, the logo, the animation.
record plain 0.5 1.5 3 5.2 7.9 -- --until time:8
# Esc at 3 s: the fade and the listing, on the 640 x 400 raster.
record listing 1 2.5 3.5 -- --esc time:3

endChecks
echo "every moment decodes to its snap in ffmpeg and ImageMagick"
