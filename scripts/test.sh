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

# runnerStage NAME COUNTS FAILING COMMAND...: a stage of a test runner. COUNTS prints "PASSED
# FAILED" from the stage's log, or nothing when the runner never reached its closing lines;
# FAILING prints the failing tests with their output.
runnerStage() {
  local name=$1 counts=$2 failing=$3 log="$logs/$1.log" pass fail
  shift 3
  stage "$name" "$@"
  local status=$?
  read -r pass fail < <($counts "$log") || true
  if [ -z "${pass:-}" ]; then
    failed=$((failed + 1))
    tail -n 20 "$log"
    return
  fi
  passed=$((passed + pass))
  failed=$((failed + fail))
  [ "$status" = 0 ] && return
  $failing "$log"
  # A runner that failed with no failing test failed on its own: that counts too.
  if [ "$fail" = 0 ]; then
    failed=$((failed + 1))
    tail -n 20 "$log"
  fi
}

# ctest's closing line: "N% tests passed, F tests failed out of T".
ctestCounts() {
  sed -n 's/.*tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\2 \1/p' "$1" |
    tail -n 1 | awk '{ print $1 - $2, $2 }'
}
# Each failing test's result line and the output ctest prints after it, up to the next test.
ctestFailing() {
  awk '/^ *[0-9]+\/[0-9]+ Test +#[0-9]+:/ { show = /\*\*\*|Failed|Not Run|Timeout/ }
       /^ *Start +[0-9]+:/ || /% tests passed/ { show = 0 }
       show' "$1"
}
# node's test runner's closing lines: "# pass N" and "# fail N".
nodeCounts() {
  awk '/^# pass [0-9]+$/ { pass = $3 } /^# fail [0-9]+$/ { fail = $3 }
       END { if (pass != "") print pass, fail + 0 }' "$1"
}
# Each failing subtest with the details that node's runner prints under it.
nodeFailing() {
  awk '/^not ok / { show = 1 } /^ok / || /^# Subtest:/ { show = 0 } show' "$1"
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
  runnerStage release-tests ctestCounts ctestFailing ctest --preset default --output-on-failure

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
  runnerStage asan-tests ctestCounts ctestFailing ctest --preset asan --output-on-failure -LE 'soak|docs'
else
  countCheck 1
  tail -n 30 "$logs/asan-build.log"
fi

runnerStage browser nodeCounts nodeFailing bash tests/web/run.sh

echo "== $((SECONDS - started)) s in all; full logs in $logs/"
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
