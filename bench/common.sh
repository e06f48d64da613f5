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
