# The terminal show on a pipe instead of a terminal. The end of the input means the caller has
# gone: the run ends quietly with status 0. An Esc that came before the end still gives the fade
# and the listing. A reader that takes nothing never holds the show up: after SIGWINCHes,
# SIGTERM ends it at once, and the terminal its keys came from is as it was.
source "$(dirname "$0")/tmuxPane.sh"

# The end of the input, with nothing before it.
timeout 60 "$advert" --terminal </dev/null 2>"$work/null.err" | cat >"$work/null.out" ||
  fail "--terminal </dev/null | cat: status ${PIPESTATUS[0]} instead of 0 (124: it did not end)"
[ ! -s "$work/null.err" ] || fail "--terminal </dev/null wrote on stderr: $(head -3 "$work/null.err")"
echo "ok: the end of the input ends the show at once, status 0, nothing on stderr"

# An Esc, then the end of the input: the fade and the listing still go out on stdout.
"$probe" listing | grep -v '^$' >"$work/expected-lines"
{
  sleep 2
  printf '\033'
} | timeout 60 "$advert" --terminal=16 >"$work/esc.out" 2>"$work/esc.err" ||
  fail "Esc through a pipe: status $? instead of 0 (124: it did not end)"
missing=0
while IFS= read -r line; do
  grep -qF -- "$line" "$work/esc.out" || missing=$((missing + 1))
done <"$work/expected-lines"
[ "$missing" = 0 ] || fail "Esc through a pipe: $missing lines of the listing are not in what the show wrote"
echo "ok: an Esc through a pipe, then its end: the fade and the whole listing, status 0"

# On a socket, a caller who sent Esc and hangs up once the way back has come, before the listing:
# the listing's write fails, and the run still ends quietly with status 0 (not by SIGPIPE).
hungUp=$(python3 - "$advert" <<'PY'
import os, socket, subprocess, sys
caller, served = socket.socketpair()
keys, held = os.pipe()
os.write(held, b"\x1b")
show = subprocess.Popen([sys.argv[1], "--terminal=16", "--size", "80x25"], stdin=keys, stdout=served,
                        stderr=subprocess.PIPE)
os.close(keys)
served.close()
caller.settimeout(30)
received = b""
while b"\x1b[?1049l" not in received:
    data = caller.recv(65536)
    if not data:
        break
    received += data
caller.close()
_, errors = show.communicate(timeout=30)
os.close(held)
print(show.returncode, errors.decode(errors="replace").strip()[:200])
PY
)
[ "$hungUp" = "0 " ] || fail "a socket's caller hanging up before the listing: status and stderr '$hungUp' instead of '0 '"
echo "ok: a caller who hangs up on a socket before the listing: status 0, nothing on stderr"

# The time limit ends the show as Esc does, with the fade and the listing.
# Its input a pipe that stays open: a FIFO held by a sleep, stopped after.
mkfifo "$work/feed"
sleep 120 >"$work/feed" &
keeper=$!
status=0
timeout 60 "$advert" --terminal=16 --time-limit 2 >"$work/limit.out" 2>"$work/limit.err" <"$work/feed" || status=$?
kill "$keeper"
wait "$keeper" 2>/dev/null || true
[ "$status" = 0 ] || fail "--time-limit 2: status $status instead of 0 (124: it did not end)"
grep -qF -- "$(head -1 "$work/expected-lines")" "$work/limit.out" || fail "--time-limit 2: no listing after the show"
echo "ok: --time-limit ends the show with the fade and the listing, status 0"

# A reader that never reads: the pipe fills, the show goes on; SIGWINCH, then SIGTERM.
cat >"$work/stalled.sh" <<'STALLED'
advert=$1
run=$2
(
  sh -c 'echo $$ >"$1/advert.pid"; exec "$0" --terminal=truecolor 2>"$1/advert.err"' "$advert" "$run"
  echo $? >"$run/advert.status"
) | sh -c 'echo $$ >"$1/reader.pid"; exec sleep 600' sh "$run"
STALLED
mkdir -p "$work/stalled"
startPane bash "$work/stalled.sh" "$advert" "$work/stalled"
waitFor 20 "the stalled show starting" test -s "$work/stalled/advert.pid"
advertPid=$(cat "$work/stalled/advert.pid")
written() {
  awk '$1 == "wchar:" { print $2 }' "/proc/$advertPid/io" 2>/dev/null || echo 0
}
# The pipe is full: what the show has written stops growing for a second.
pipeFull() {
  local before
  before=$(written)
  sleep 1
  [ "$before" -gt 4096 ] && [ "$(written)" = "$before" ]
}
waitFor 60 "the show filling the pipe" pipeFull
for _ in 1 2 3 4 5 6 7 8 9 10; do
  kill -WINCH "$advertPid"
  sleep 0.1
done
kill -0 "$advertPid" 2>/dev/null || fail "the show ended before SIGTERM"
kill -TERM "$advertPid"
waitFor 10 "SIGTERM ending the show whose output takes nothing" test -s "$work/stalled/advert.status"
[ "$(cat "$work/stalled/advert.status")" = 0 ] ||
  fail "SIGTERM with a stalled output: status $(cat "$work/stalled/advert.status") instead of 0"
kill "$(cat "$work/stalled/reader.pid")"
waitForEnd 20
expectTerminalRestored "SIGTERM with a stalled output"
echo "ok: a reader that takes nothing holds nothing up; SIGTERM ends the show, the terminal as it was"
