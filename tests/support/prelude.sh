# Sourced by every shell test and benchmark script: the one way to fail, to count failures and to
# wait on a condition.

# fail MESSAGE...: ends the script with status 1 after one line with MESSAGE on stderr, then what
# the sourcing script's failDetails prints, if it defines one (a program's stderr, say). Scripts
# outside the tests set failPrefix to their own name.
fail() {
  echo "${failPrefix:-FAIL:} $*" >&2
  if declare -F failDetails >/dev/null; then failDetails >&2 || true; fi
  exit 1
}

# failLater MESSAGE...: one line with MESSAGE, counted, and the script goes on to its next case;
# endChecks at the end ends it with status 1 if any case failed.
failures=0
failLater() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
endChecks() {
  if ((failures > 0)); then
    echo "$failures failures"
    exit 1
  fi
}

# showLog LABEL FILE: FILE under a heading if it holds anything, without the sound library's
# chatter about devices it did not find.
showLog() {
  [ -s "$2" ] || return 0
  echo "--- $1:"
  grep -v '^ALSA lib' "$2" || true
}

# waitFor SECONDS WHAT COMMAND...: runs COMMAND every tenth of a second until it succeeds, and
# fails with WHAT when SECONDS have passed without it.
waitFor() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || fail "$what: not within $seconds s"
    sleep 0.1
  done
}
