# SIGINT or SIGTERM in the first milliseconds of the program, while the platform is still being
# set up (SDL's initialisation takes several), ends the show with status 0 as it does later,
# rather than killing it by the signal. The test watches the program's signal state in
# /proc/PID/status from the exec on and signals it at the first moment the program has taken the
# signal in hand (held or caught); a program that leaves it to kill it until its platform's
# handler is in fails.
source "$(dirname "$0")/virtualScreen.sh"
# As startShow starts the show: SIGINT as from a terminal, the sanitizer build's options.
showEnvironment=(env --default-signal=INT ${VEXOR_SHOW_ASAN_OPTIONS:+ASAN_OPTIONS=$VEXOR_SHOW_ASAN_OPTIONS})

startScreen 800x500

# signalState: sets `held` and `caught` to the program's SigBlk and SigCgt masks, read with the
# shell's own builtins so that no program start slows the watch down.
signalState() {
  held=0 caught=0
  local line
  while read -r line; do
    case $line in
      SigBlk:*) held=0x${line#SigBlk:} ;;
      SigCgt:*) caught=0x${line#SigCgt:} ;;
    esac
  done <"/proc/$showPid/status" 2>/dev/null || true
  held=${held//[[:space:]]/} caught=${caught//[[:space:]]/}
}

# earlySignal NAME NUMBER: the signal at the first moment the program holds it. A watch that
# first sees the program's state only once a handler is in (the machine was busy) tries again; a
# program that never holds it fails every try.
earlySignal() {
  local name=$1 bit=$((1 << ($2 - 1))) try
  for try in 1 2 3 4 5; do
    "${showEnvironment[@]}" "$advert" --mute --no-hold >"$work/stdout" 2>"$work/stderr" &
    showPid=$!
    local tries=0
    until [ "/proc/$showPid/exe" -ef "$advert" ]; do
      tries=$((tries + 1))
      [ "$tries" -lt 1000000 ] || fail "vexor-advert did not start"
    done
    tries=0
    while signalState; [ $((held & bit)) = 0 ] && [ $((caught & bit)) = 0 ]; do
      tries=$((tries + 1))
      [ "$tries" -lt 1000000 ] || fail "SIG$name: the program neither held nor caught it"
    done
    if [ $((held & bit)) != 0 ]; then
      kill -s "$name" "$showPid"
      waitForEnd 20
      [ "$showStatus" = 0 ] || fail "SIG$name at the start ended the program with status $showStatus instead of 0"
      [ ! -s "$work/stdout" ] || fail "SIG$name at the start printed a listing"
      echo "ok: SIG$name at the start (try $try)"
      return 0
    fi
    kill -s KILL "$showPid"
    waitForEnd 20
  done
  fail "SIG$name: the program did not hold it before its handler came, in 5 tries (SigCgt $caught, SigBlk $held)"
}

for round in 1 2 3; do
  earlySignal INT 2
  earlySignal TERM 15
done
