#!/usr/bin/env bash
# vexor-capture --video against the show's own pace, with the GIF of the same run beside it:
#   - speed: the README's MP4 command (the build-up and 30 s of animation, 36 s of show at
#     1280 x 960 and 70 frames a second) pinned to two cores and on all of them, and the same
#     run as --gif --scale 4, timed by hyperfine; frames a second and multiples of real time;
#   - size: the README GIF's 16 s as an MP4 at --scale 4 (with its sound) and as that GIF at
#     --scale 2.
# Prints Markdown tables for bench/README.md.
#
#   bash bench/video.sh
#
# Environment: CPUS (the two cores to pin to, 0,1), RUNS (hyperfine runs per command, 3), BUILD
# (the build folder, build/default, built here).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build/default}
cpus=${CPUS:-0,1}
runs=${RUNS:-3}

source "$root/bench/common.sh"
requireTools video.sh hyperfine taskset python3
[ -f "$build/build.ninja" ] || cmake --preset default >/dev/null
cmake --build "$build" --target vexor-capture >/dev/null
capture=$build/vexor-capture

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

readme=(--quiet --clock 36000 --until time:36)
showSeconds=36
frames=$(( showSeconds * 70 + 1 ))
cd "$work"
hyperfine --runs "$runs" --warmup 1 --export-json times.json \
  -n "MP4 --scale 4, cores $cpus" "taskset -c $cpus $capture ${readme[*]} --video show.mp4" \
  -n "MP4 --scale 4, all $(nproc) cores" "$capture ${readme[*]} --video show.mp4" \
  -n "GIF --scale 4, cores $cpus" "taskset -c $cpus $capture ${readme[*]} --scale 4 --gif show.gif" \
  -n "GIF --scale 4, all $(nproc) cores" "$capture ${readme[*]} --scale 4 --gif show.gif" >&2

"$capture" --quiet --clock 36000 --until time:16 --scale 4 --video short.mp4
"$capture" --quiet --clock 36000 --until time:16 --scale 2 --gif short.gif

python3 - "$showSeconds" "$frames" <<'EOF'
import json, os, sys
show_seconds, frames = float(sys.argv[1]), int(sys.argv[2])
results = json.load(open('times.json'))['results']
print('| command (36 s of show) | wall time, mean ± sd | video frames a second | x real time |')
print('|---|---|---|---|')
for result in results:
    mean, sd = result['mean'], result['stddev'] or 0
    rate = f'{frames / mean:.0f}' if result['command'].startswith('MP4') else ''
    print(f"| {result['command']} | {mean:.2f} ± {sd:.2f} s | {rate} | {show_seconds / mean:.1f} |")
print()
print('| the README GIF\'s 16 s | bytes |')
print('|---|---|')
print(f"| MP4 at --scale 4 (1280 x 960, with sound) | {os.path.getsize('short.mp4'):,} |")
print(f"| GIF at --scale 2 (640 x 480) | {os.path.getsize('short.gif'):,} |")
print(f"| MP4 of the README's command (36 s, 1280 x 960) | {os.path.getsize('show.mp4'):,} |")
EOF
