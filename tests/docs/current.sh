#!/usr/bin/env bash
# The README's pictures and recordings are what its commands make today: scripts/docs.sh runs
# them into a folder of this test's own, and every file it makes must equal the one in docs/,
# byte for byte. The screenshots of the window, the terminal and the listing's scaling are made
# on Xvfb's software drawing and X's bitmap fonts at a fixed moment of the show, so they are
# exact too. The page's picture needs the page built and Chromium's fonts and SwiftShader, whose
# pixels are not byte-repeatable across versions: the browser's tests check it
# (tests/web/docs.test.js) with a tolerance.
# Arguments: the build folder whose programs run, a work folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tests/support/prelude.sh"
build=$1
work=$2
rm -rf "$work"
mkdir -p "$work"

bash "$root/scripts/docs.sh" --build "$build" --skip web.png "$work" >/dev/null || fail "scripts/docs.sh failed"
for made in "$work"/*; do
  name=$(basename "$made")
  if [ ! -f "$root/docs/$name" ]; then
    failLater "docs/$name is missing: bash scripts/docs.sh makes it"
  elif ! cmp -s "$made" "$root/docs/$name"; then
    # For a picture, whether its pixels differ or only its encoding.
    pixels=""
    if [[ $name == *.png ]] && command -v compare >/dev/null; then
      pixels=", $(compare -metric AE "$made" "$root/docs/$name" null: 2>&1 || true) pixels differ"
    fi
    failLater "docs/$name ($(stat -c %s "$root/docs/$name") bytes) is not what the README's command makes now ($(stat -c %s "$made") bytes$pixels, in $made): bash scripts/docs.sh remakes it"
  fi
done
endChecks
echo "every file in docs/ that a README command makes is what it makes now"
