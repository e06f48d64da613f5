#!/usr/bin/env bash
# Installs what is missing, builds vexor-advert in Release and runs the show; arguments go to it
# (bash scripts/show.sh --window). Everything but the show's own output goes to stderr, so that
# `bash scripts/show.sh > listing.txt` keeps only the listing.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/install-packages.sh "${build_packages[@]}" >&2
cmake --preset default >&2
# Only the program: the tests and benchmarks are scripts/test.sh's.
cmake --build --preset default --target vexor-advert >&2
exec ./build/default/vexor-advert "$@"
