# Sourced by the test and benchmark scripts that wait on a condition rather than for a fixed time.
# waitFor SECONDS WHAT COMMAND...: runs COMMAND every tenth of a second until it succeeds, and
# calls the sourcing script's fail with WHAT when SECONDS have passed without it.
waitFor() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || fail "$what: not within $seconds s"
    sleep 0.1
  done
}
