# The README's xinetd service, run for real: Debian's xinetd in the foreground with a
# configuration file of this test's own holding the README's stanza as it stands there, with
# only the port (a free one of the loopback), the program (this build's) and the address to
# listen on (127.0.0.1 only) put in; inetutils' telnet in a tmux pane is the caller. The show
# comes up in the form the pane's type names, Esc gives the fade and the listing, and xinetd logs
# the instance's end with status 0.
source "$(dirname "$0")/tmuxPane.sh"
for tool in telnet xinetd python3; do
  command -v "$tool" >/dev/null || PATH=$PATH:/usr/sbin command -v "$tool" >/dev/null ||
    fail "$tool is missing (scripts/packages.sh lists it)"
done
xinetd=$(PATH=$PATH:/usr/sbin command -v xinetd)
readme=$(dirname "$0")/../../README.md

xinetdPid=""
stopXinetd() {
  [ -n "$xinetdPid" ] || return 0
  kill "$xinetdPid" 2>/dev/null || true
  wait "$xinetdPid" 2>/dev/null || true
}
trap 'stopXinetd; cleanUp' EXIT
failDetails() { showLog "xinetd's log" "$work/xinetd.log"; showLog "xinetd's stderr" "$work/xinetd.stderr"; }

# The README's stanza: the first text block after the line that introduces it.
awk '/With xinetd instead:/ { found = 1; next }
     found && /^```text$/ { inBlock = 1; next }
     inBlock && /^```/ { exit }
     inBlock' "$readme" >"$work/stanza"
grep -q '^service vexor-advert$' "$work/stanza" || fail "no xinetd stanza for vexor-advert in $readme"
grep -q '^ *port *= *2323$' "$work/stanza" || fail "the README's stanza has no \"port = 2323\" line to put the test's port in"
grep -q '^ *server *= */usr/games/vexor-advert$' "$work/stanza" ||
  fail "the README's stanza has no \"server = /usr/games/vexor-advert\" line to put this build's program in"

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
{
  cat <<CONF
defaults
{
    log_type       = FILE $work/xinetd.log
    log_on_success = PID EXIT
    log_on_failure = HOST
}

CONF
  sed -e "s|^\( *port *= *\)2323$|\1$port\n    bind        = 127.0.0.1|" \
    -e "s|^\( *server *= *\)/usr/games/vexor-advert$|\1$(realpath "$advert")|" "$work/stanza"
} >"$work/xinetd.conf"
if [ -n "${VEXOR_SANITIZED:-}" ]; then
  # AddressSanitizer reserves far more address space than any limit a service would set.
  sed -i '/^ *rlimit_as *=/d' "$work/xinetd.conf"
fi
grep -q "^ *bind *= *127.0.0.1$" "$work/xinetd.conf" || fail "the test's configuration does not bind to 127.0.0.1"

# In the environment of whoever runs the test, as a sysop might start it from a shell: the
# stanza passes none of it on (as root, HOME would name a home that the instance's user may not
# look into, for the settings file).
"$xinetd" -dontfork -f "$work/xinetd.conf" -pidfile "$work/xinetd.pid" >"$work/xinetd.stderr" 2>&1 &
xinetdPid=$!
listening() {
  kill -0 "$xinetdPid" 2>/dev/null || fail "xinetd ended: $(cat "$work/xinetd.stderr")"
  python3 -c 'import socket, sys; socket.create_connection(("127.0.0.1", int(sys.argv[1])), 1).close()' "$port" 2>/dev/null
}
waitFor 20 "xinetd listening on 127.0.0.1:$port" listening
# That probe was a caller who hung up at once: its instance ends too.
waitFor 20 "the probe's instance ending" grep -q "EXIT: vexor-advert" "$work/xinetd.log"
ended=$(grep -c "EXIT: vexor-advert" "$work/xinetd.log")

startPane telnet 127.0.0.1 "$port"
# The pane's terminal is tmux-256color, which the client reports as its type.
waitForPicture 60 xinetd 256
# As root, xinetd runs the instance as the stanza's user.
if [ "$(id -u)" = 0 ]; then
  instance=$(grep "START: vexor-advert" "$work/xinetd.log" | tail -n 1 | sed 's/.*pid=\([0-9]*\).*/\1/')
  user=$(ps -o user= -p "$instance" || true)
  [ "$user" = nobody ] || fail "the instance (pid $instance) runs as \"$user\" instead of nobody"
fi
pane send-keys -t 0 Escape
waitForRed
waitForEnd 30
expectListingInPane
grep -q "Connection closed by foreign host" "$run/stderr" || fail "telnet did not see the connection close"
instanceEnded() {
  [ "$(grep -c "EXIT: vexor-advert" "$work/xinetd.log")" -gt "$ended" ]
}
waitFor 20 "xinetd logging the instance's end" instanceEnded
exit=$(grep "EXIT: vexor-advert" "$work/xinetd.log" | tail -n 1)
[[ $exit == *"status=0"* ]] || fail "the instance ended with: $exit"
echo "ok: under xinetd with the README's stanza, telnet sees the show, Esc gives the fade ($sawRed) and the listing, and the instance ends with status 0"
