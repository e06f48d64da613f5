#!/usr/bin/env bash
# vexor-capture --video against FFmpeg encoding the same frames with the same settings, both pinned
# to two cores: the README's MP4 (36 s of show, 2521 frames of 1280 x 960 at 70 a second, with its
# sound) and the same run as a WebM. vexor-video-frames writes the very frames and sound our
# encoders are handed (raw yuv420p and s16le); ffmpeg reads them and encodes them with our
# encoders' settings. The two files' video streams are checked to be the same bytes, so the peer
# does the same encoding work; the runs go in alternating pairs (ours, then FFmpeg's), so that a
# change in the machine's load falls on both. Prints a Markdown table for bench/README.md.
#
#   bash bench/videoPeer.sh
#
# Environment: CPUS (the two cores to pin to, 0,1), PAIRS (pairs of runs per container, 3), BUILD
# (the build folder, build/default, built here), TMPDIR (room for 4.6 GB of raw frames).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build/default}
cpus=${CPUS:-0,1}
pairs=${PAIRS:-3}

source "$root/bench/common.sh"
requireTools videoPeer.sh ffmpeg taskset python3 /usr/bin/time
[ -f "$build/build.ninja" ] || cmake --preset default >/dev/null
cmake --build "$build" --target vexor-capture vexor-video-frames >/dev/null
capture=$build/vexor-capture

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

run=(--clock 36000 --until time:36)
"$build/vexor-video-frames" frames.yuv sound.s16 "${run[@]}" >&2

# Our encoders' settings (src/capture/ffmpegVideo.cpp), as FFmpeg's options.
colour=(-g 350 -color_range tv -colorspace bt709 -color_primaries bt709 -color_trc bt709
        -chroma_sample_location center)
exact=(-fflags +bitexact -flags:v +bitexact -flags:a +bitexact)
mp4=(-c:v libx264 -threads 4 -preset veryfast -tune animation -crf 20 -profile:v high
     -x264-params me=dia:subme=1 -c:a aac -b:a 96k -movflags +faststart)
webm=(-c:v libvpx-vp9 -threads 4 -crf 32 -b:v 0 -deadline realtime -cpu-used 6 -row-mt 1
      -tile-columns 2 -c:a libopus -b:a 64k)
# FFmpeg reading the raw frames and sound, to be followed by the settings and the output.
peer=(taskset -c "$cpus" ffmpeg -nostdin -y -loglevel error -f rawvideo -pix_fmt yuv420p -video_size 1280x960
      -framerate 70 -i frames.yuv -f s16le -ar 48000 -ch_layout mono -i sound.s16)
measure() {  # measure COMMAND...: "wall cpu" seconds of one run, cpu being user and system time
  /usr/bin/time -f "%e %U %S" -o measured.txt "$@"
  awk '{ printf "%s %.2f", $1, $2 + $3 }' measured.txt
}
videoStream() { ffmpeg -loglevel error -i "$1" -map 0:v -c copy -f md5 -; }

: > times.txt
for container in mp4 webm; do
  settings=mp4
  [ "$container" = webm ] && settings=webm
  declare -n options=$settings
  for ((i = 1; i <= pairs; i++)); do
    ours=$(measure taskset -c "$cpus" "$capture" --quiet "${run[@]}" --video "ours.$container")
    theirs=$(measure "${peer[@]}" "${options[@]}" "${colour[@]}" "${exact[@]}" "peer.$container")
    echo "$container $ours $theirs" >> times.txt
  done
  [ "$(videoStream "ours.$container")" = "$(videoStream "peer.$container")" ] ||
    fail "the $container video streams differ: the peer does not encode what we do"
  unset -n options
done

python3 - <<'PY'
import statistics
rows = {}
for line in open('times.txt'):
    container, ours, ours_cpu, theirs, theirs_cpu = line.split()
    rows.setdefault(container, []).append(tuple(map(float, (ours, ours_cpu, theirs, theirs_cpu))))
def spread(values):
    return f'{statistics.mean(values):.2f} ± {statistics.stdev(values) if len(values) > 1 else 0:.2f} s'
print('| 36 s of show, two cores | vexor-capture --video, wall | ffmpeg on the same frames, wall | '
      'wall ratio per pair | wall ratio of means | CPU, ours / ffmpeg |')
print('|---|---|---|---|---|---|')
for container, runs in rows.items():
    ours, theirs = [r[0] for r in runs], [r[2] for r in runs]
    ours_cpu, theirs_cpu = [r[1] for r in runs], [r[3] for r in runs]
    ratios = ', '.join(f'{r[0] / r[2]:.2f}' for r in runs)
    print(f'| {container.upper()} | {spread(ours)} | {spread(theirs)} | {ratios} | '
          f'{statistics.mean(ours) / statistics.mean(theirs):.2f} | '
          f'{statistics.mean(ours_cpu):.1f} s / {statistics.mean(theirs_cpu):.1f} s |')
PY
