#!/usr/bin/env bash
# vexor-capture --gif against gifsicle -O3 on the same frames: for each run below, the whole
# recorder (the planning run, the show and the GIF) timed by hyperfine, then gifsicle -O3 given
# that GIF (it re-optimises every frame: its own colour table, transparency and LZW), timed the
# same way; both pinned to one core. Prints a Markdown table for bench/README.md: sizes, their
# ratio, the fastest of the runs and the ratio of the times.
#
#   bash bench/gif.sh
#
# Environment: CPU (the core to pin to, 3), RUNS (hyperfine runs per command, 5), BUILD (the
# build folder, build/default, built here).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build/default}
cpu=${CPU:-3}
runs=${RUNS:-5}

source "$root/bench/common.sh"
requireTools gif.sh hyperfine taskset gifsicle python3
[ -f "$build/build.ninja" ] || cmake --preset default >/dev/null
cmake --build "$build" --target vexor-capture >/dev/null
capture=$build/vexor-capture

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# name | vexor-capture arguments
runs_list=(
  "30 s, --scale 1|--until time:30"
  "60 s, --scale 1|--until time:60"
  "36 s, --scale 2|--until time:36 --scale 2"
  "Esc at 20 s: the fade and the listing, --scale 1|--esc time:20"
)
: > rows
index=0
for entry in "${runs_list[@]}"; do
  name=${entry%%|*}
  arguments=${entry#*|}
  index=$((index + 1))
  hyperfine --runs "$runs" --warmup 1 --export-json "ours-$index.json" \
    "taskset -c $cpu $capture --quiet --clock 36000 $arguments --gif ours-$index.gif" >&2
  hyperfine --runs "$runs" --warmup 1 --export-json "peer-$index.json" \
    "taskset -c $cpu gifsicle -O3 ours-$index.gif -o peer-$index.gif" >&2
  echo "$index|$name" >> rows
done

python3 - <<'PY'
import json, os
print('| run | vexor-capture bytes | gifsicle -O3 bytes | size ratio | vexor-capture, whole run | gifsicle -O3 | time ratio |')
print('|---|---|---|---|---|---|---|')
for line in open('rows'):
    index, name = line.rstrip('\n').split('|', 1)
    ours = os.path.getsize(f'ours-{index}.gif')
    peer = os.path.getsize(f'peer-{index}.gif')
    ours_time = min(json.load(open(f'ours-{index}.json'))['results'][0]['times'])
    peer_time = min(json.load(open(f'peer-{index}.json'))['results'][0]['times'])
    print(f'| {name} | {ours:,} | {peer:,} | {ours / peer:.3f} | {ours_time:.2f} s | {peer_time:.2f} s | {ours_time / peer_time:.2f} |')
PY
