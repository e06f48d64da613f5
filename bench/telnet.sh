#!/usr/bin/env bash
# The show for many callers at once over the loopback, as a board serves them: one instance of
# vexor-advert a caller, started on the accepted socket as inetd starts it, every caller draining
# its connection at 80 x 25 in 16 colours. One caller alone, then CALLERS at once with the telnet
# layer (--telnet, the caller answering the negotiation), then CALLERS at once without it
# (--terminal=16 --size 80x25 on the same sockets), and CALLERS at once with the telnet layer
# run by the plain vexor-advert, without the benchmarks' watcher (its pictures a second are not
# known there: "-"), for the show's own CPU. One Markdown table row each: pictures a second
# per caller, KB/s per caller, CPU per caller and in all, RSS and PSS per caller (median, least
# and most), Esc to the first red picture for ESCS callers in turn while the rest go on, and the
# time from every caller hanging up at once to the end of every instance.
#
#   bash bench/telnet.sh
#
# Environment: CALLERS (100), SECONDS_MEASURED (20), ESCS (10), BUILD (the release build folder,
# build/bench-window, where vexor-advert-timed, vexor-advert with its platform wrapped in the
# benchmarks' watcher, is built).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build/bench-window}
callers=${CALLERS:-100}
measured=${SECONDS_MEASURED:-20}
escs=${ESCS:-10}

source "$root/bench/common.sh"
requireTools telnet.sh python3
buildTimed "$build"
cmake --build "$build" --target vexor-advert >/dev/null

echo "| layer | callers | pictures/s per caller | KB/s per caller | CPU per caller | cores in all | RSS MiB | PSS MiB | Esc to first red | all hung up to all ended | status 0 |"
echo "|---|---|---|---|---|---|---|---|---|---|---|"
python3 "$root/bench/telnetCallers.py" "$build/vexor-advert-timed" telnet 1 "$measured" 1
python3 "$root/bench/telnetCallers.py" "$build/vexor-advert-timed" telnet "$callers" "$measured" "$escs"
python3 "$root/bench/telnetCallers.py" "$build/vexor-advert-timed" plain "$callers" "$measured" "$escs"
python3 "$root/bench/telnetCallers.py" "$build/vexor-advert" telnet "$callers" "$measured" "$escs"
