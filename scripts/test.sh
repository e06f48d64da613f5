#!/usr/bin/env bash
# Installs what is missing, builds the Release preset and runs every test: one line per stage,
# the output of each failing test, and one summary line at the end. Every stage's full output is
# kept in build/logs/STAGE.log.
set -uo pipefail
cd "$(dirname "$0")/.."
logs=build/logs
rm -rf "$logs"
mkdir -p "$logs"

passed=0
failed=0
started=$SECONDS

# stage NAME COMMAND...: runs COMMAND with its output in the stage's log, then says in one line
# how it went. The caller counts what the stage ran.
stage() {
  local name=$1 begun=$SECONDS
  shift
  printf '== %-34s' "$name"
  if "$@" >"$logs/$name.log" 2>&1; then
    echo "ok ($((SECONDS - begun)) s)"
    return 0
  fi
  echo "FAILED ($((SECONDS - begun)) s; $logs/$name.log)"
  return 1
}

# countCheck STATUS: one stage that is a single check (the format, the package), passed or not.
countCheck() {
  if [ "$1" = 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
}

# ctestStage NAME PRESET [ARGUMENT...]: a ctest run; counts its tests from its closing line and
# shows the output of each failing test.
ctestStage() {
  local name=$1 preset=$2 log="$logs/$1.log" total failures
  shift 2
  stage "$name" ctest --preset "$preset" --output-on-failure "$@"
  local status=$?
  total=$(sed -n 's/.*tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\2/p' "$log" | tail -n 1)
  failures=$(sed -n 's/.*tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\1/p' "$log" | tail -n 1)
  if [ -z "$total" ]; then
    # No closing line: ctest itself failed before or while running the tests.
    failed=$((failed + 1))
    tail -n 20 "$log"
    return
  fi
  passed=$((passed + total - failures))
  failed=$((failed + failures))
  if [ "$status" != 0 ]; then
    # Each failing test's result line and the output ctest prints after it, up to the next test.
    awk '/^ *[0-9]+\/[0-9]+ Test +#[0-9]+:/ { show = /\*\*\*|Failed|Not Run|Timeout/ }
         /^ *Start +[0-9]+:/ || /% tests passed/ { show = 0 }
         show' "$log"
  fi
}

# nodeStage NAME COMMAND...: the browser tests, counted from node's test runner's closing lines.
nodeStage() {
  local name=$1 log="$logs/$1.log" pass fail
  stage "$@"
  local status=$?
  pass=$(sed -n 's/^# pass \([0-9]*\)$/\1/p' "$log" | tail -n 1)
  fail=$(sed -n 's/^# fail \([0-9]*\)$/\1/p' "$log" | tail -n 1)
  if [ -z "$pass" ]; then
    failed=$((failed + 1))
    tail -n 20 "$log"
    return
  fi
  passed=$((passed + pass))
  failed=$((failed + fail))
  if [ "$status" != 0 ]; then
    # Each failing subtest with the details that node's runner prints under it.
    awk '/^not ok / { show = 1 } /^ok / || /^# Subtest:/ { show = 0 } show' "$log"
    [ "${fail:-0}" != 0 ] || tail -n 20 "$log"
    [ "${fail:-0}" != 0 ] || failed=$((failed + 1))
  fi
}

asRoot=()
[ "$(id -u)" = 0 ] || asRoot=(sudo)

source scripts/packages.sh
if ! stage packages bash scripts/install-packages.sh "${build_packages[@]}" "${test_packages[@]}" \
  "${web_packages[@]}"; then
  tail -n 20 "$logs/packages.log"
  echo "0 passed, 1 failed"
  exit 1
fi

stage format sh -c "git ls-files '*.cpp' '*.hpp' | xargs clang-format --dry-run -Werror"
status=$?
countCheck $status
[ $status = 0 ] || tail -n 30 "$logs/format.log"

if stage release-build sh -c 'cmake --preset default && cmake --build --preset default'; then
  ctestStage release-tests default

  stage package "${asRoot[@]}" bash tests/package/debian.sh
  status=$?
  countCheck $status
  [ $status = 0 ] || tail -n 30 "$logs/package.log"
else
  countCheck 1
  tail -n 30 "$logs/release-build.log"
fi

# The soak and the docs' check run in the release build only.
if stage asan-build sh -c 'cmake --preset asan && cmake --build --preset asan'; then
  ctestStage asan-tests asan -LE 'soak|docs'
else
  countCheck 1
  tail -n 30 "$logs/asan-build.log"
fi

nodeStage browser bash tests/web/run.sh

echo "== $((SECONDS - started)) s in all; full logs in $logs/"
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
