# Sourced by the benchmark scripts for what they all do before and after a measurement, on top of
# the tests' prelude (fail, waitFor).
source "$(dirname "${BASH_SOURCE[0]}")/../tests/support/prelude.sh"

# requireTools SCRIPT TOOL...: ends the sourcing script with one line naming the first TOOL that
# is not installed.
requireTools() {
  local script=$1 tool
  shift
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$script: $tool is missing (scripts/packages.sh lists it)" >&2; exit 1; }
  done
}

# stopProcesses PID...: ends and reaps each PID still running; empty PIDs (never started) are
# skipped, so a clean-up trap can name every process the script might have started.
stopProcesses() {
  local pid
  for pid in "$@"; do
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
}

# buildTimed BUILD: vexor-advert-timed (vexor-advert with its platform wrapped in the benchmarks'
# watcher, which writes their lines on stderr) brought up to date in the release build folder
# BUILD, configured there first.
buildTimed() {
  cmake -S "$(dirname "${BASH_SOURCE[0]}")/.." -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVEXOR_BUILD_TESTS=OFF -DVEXOR_BUILD_BENCH=ON >/dev/null
  cmake --build "$1" --target vexor-advert-timed >/dev/null
}
