#!/usr/bin/env bash
# Installs what is missing, builds the Release preset and runs the show.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/install-packages.sh "${build_packages[@]}"
cmake --preset default >/dev/null
cmake --build --preset default
exec ./build/default/vexor-advert
