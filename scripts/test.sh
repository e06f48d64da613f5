#!/usr/bin/env bash
# Installs what is missing, builds the Release preset and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/install-packages.sh "${build_packages[@]}" "${test_packages[@]}" "${web_packages[@]}"

echo "== format"
git ls-files '*.cpp' '*.hpp' | xargs clang-format --dry-run -Werror

echo "== release build and tests"
cmake --preset default >/dev/null
cmake --build --preset default
ctest --preset default

echo "== the Debian package: built, checked by lintian, installed, used and removed again"
if [ "$(id -u)" = 0 ]; then
  bash tests/package/debian.sh
else
  sudo bash tests/package/debian.sh
fi

echo "== sanitizer build and tests (the soak runs in the release build only)"
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan -LE soak

echo "== browser page"
bash tests/web/run.sh
