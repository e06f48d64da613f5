# The show as a telnet service, with Debian's own pieces: systemd-socket-activate hands each
# connection to an instance of `vexor-advert --telnet` as inetd would, and inetutils' telnet in a
# tmux pane is the caller. The picture comes up in the form the caller's terminal type names,
# refits when the pane is resized, and Esc gives the fade and the listing, status 0. A caller who
# hangs up mid-show (socat as the service this time) ends the instance. A hostile caller (random
# bytes, absurd window sizes, a subnegotiation never closed, a flood) crashes nothing, is never
# echoed, and gets at most one line on stderr.
source "$(dirname "$0")/tmuxPane.sh"
for tool in telnet socat systemd-socket-activate python3; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/packages.sh lists it)"
done

services=()
stopServices() {
  local pid
  for pid in "${services[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${services[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap 'stopServices; cleanUp' EXIT

freePort() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# The service by socket activation, one instance a connection.
port=$(freePort)
systemd-socket-activate -l "127.0.0.1:$port" -a --inetd "$advert" --telnet 2>"$work/activate.log" &
services+=($!)
waitFor 20 "systemd-socket-activate listening" grep -q "Listening on" "$work/activate.log"

startPane telnet 127.0.0.1 "$port"
# The pane's terminal is tmux-256color, which the client reports as its type.
waitForPicture 60 telnet 256
pane resize-window -t 0 -x 100 -y 40
waitForPicture 60 resized 256
[ "$paneSize" = "100 40" ] || fail "the pane is $paneSize after the resize"
echo "ok: the picture refits to the resized window"
pane send-keys -t 0 Escape
waitForRed
waitForEnd 30
waitFor 20 "the instance ending" grep -q "died with code" "$work/activate.log"
grep -q "died with code 0" "$work/activate.log" || fail "the instance ended with: $(grep died "$work/activate.log")"
expectListingInPane
grep -q "Connection closed by foreign host" "$run/stderr" || fail "telnet did not see the connection close"
# The pane was resized on purpose: its size aside, the modes are as before.
sed -i 's/rows [0-9]*; columns [0-9]*;//' "$run/stty-before" "$run/stty-after"
expectTerminalRestored "Esc over telnet"
echo "ok: over telnet, Esc gives the fade ($sawRed) and the listing; the instance ends with status 0"
stopPane

# A caller who hangs up mid-show, with socat as the service.
port=$(freePort)
socat "TCP-LISTEN:$port,bind=127.0.0.1,reuseaddr,fork" "EXEC:$advert --telnet" 2>"$work/socat.log" &
socatPid=$!
services+=("$socatPid")
listening() {
  python3 -c 'import socket, sys; socket.create_connection(("127.0.0.1", int(sys.argv[1])), 1).close()' "$port" 2>/dev/null
}
instanceDetails() {
  local pid
  for pid in $(pgrep -P "$socatPid" 2>/dev/null); do
    ps -o pid=,stat=,wchan:20=,args= -p "$pid" $(pgrep -P "$pid" | tr '\n' ' ') 2>/dev/null || true
  done
}
failDetails() { showLog "vexor-advert's stderr" "$run/stderr"; instanceDetails; showLog "socat's log" "$work/socat.log"; }
# A probe connection that closes at once is a caller who hangs up before the show starts.
waitFor 20 "socat listening" listening
instances() {
  local pid
  for pid in $(pgrep -P "$socatPid" 2>/dev/null); do pgrep -P "$pid" 2>/dev/null || true; done
}
noInstances() {
  [ -z "$(instances)" ]
}
waitFor 20 "the first caller's instance ending" noInstances
startPane telnet 127.0.0.1 "$port"
waitForPicture 60 socat 256
instance=$(instances)
[ -n "$instance" ] || fail "no instance of the show under socat"
hungUp=$(date +%s%N)
kill -KILL "$(showPid)"
waitFor 10 "the instance of a caller who hung up ending" noInstances
echo "ok: a caller who hangs up mid-show ends the instance ($((($(date +%s%N) - hungUp) / 1000000)) ms, polled)"
stopPane

# A hostile caller.
result=$(python3 "$(dirname "$0")/caller.py" hostile "$port" "$work/hostile.out")
waitFor 20 "the hostile caller's instance ending" noInstances
grep -q "never-echo-this" "$work/hostile.out" && fail "the show sent back what the caller typed"
[ "$(wc -c <"$work/hostile.out")" -gt 1000 ] || fail "the hostile caller got no picture"
own=$(grep -c '^vexor-advert' "$work/socat.log" || true)
[ "$own" -le 1 ] || fail "$own lines on stderr for the hostile caller: $(grep '^vexor-advert' "$work/socat.log" | head -3)"
! grep -qiE 'sanitizer|core dumped|signal' "$work/socat.log" || fail "socat saw: $(cat "$work/socat.log")"
echo "ok: a hostile caller ($result at its end) crashes nothing, is never echoed, $own lines on stderr"
