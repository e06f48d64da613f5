#!/usr/bin/env bash
# The page's icons are the show's icon as vexor-icon draws it at their sizes.
# Arguments: vexor-icon, the folder of the page's sources, a work folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tests/support/prelude.sh"
icon=$1
site=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
for size in 192 512; do
  "$icon" "$size" "$work/icon-$size.png"
  cmp -s "$work/icon-$size.png" "$site/icon-$size.png" ||
    failLater "src/platform/web/icon-$size.png is not what vexor-icon $size draws now ($work/icon-$size.png)"
done
endChecks
echo "the page's icons are the show's icon at 192 and 512 pixels"
