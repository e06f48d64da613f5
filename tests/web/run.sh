#!/usr/bin/env bash
# Builds the page with the web preset and runs its tests in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/../.."
# Debian's emscripten brings Node.js; npm comes apart from it, except in Node.js's own packages.
command -v npm >/dev/null || bash scripts/install-packages.sh npm

cmake --preset web >/dev/null
cmake --build --preset web

cd tests/web
npm ci --no-audit --no-fund --loglevel=error
# vexor-capture for the video test: the default build, made here when it is not there yet.
if [ -z "${VEXOR_CAPTURE:-}" ] && [ ! -x ../../build/default/vexor-capture ]; then
  (cd ../.. && cmake --preset default >/dev/null && cmake --build --preset default --target vexor-capture)
fi
node --test page.test.js phone.test.js video.test.js gif.test.js docs.test.js
