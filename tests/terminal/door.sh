# The show as a board's door. A DOOR32.SYS names one end of a socket pair, inherited by the show,
# as the caller's telnet socket: the show goes out there in the 16 colours of code page 437, Esc
# from the caller gives the listing with CR LF line ends, and the run ends with status 0. A
# missing or malformed drop file, or a caller without ANSI, gets one line and its status.
source "$(dirname "$0")/tmuxPane.sh"
command -v python3 >/dev/null || fail "python3 is missing"

read -r status shown < <(python3 "$(dirname "$0")/caller.py" door "$advert" "$work")
[ "$status" = 0 ] || fail "the door ended with status $status: $(cat "$work/door.err")"
[ ! -s "$work/door.err" ] || fail "the door wrote on stderr: $(head -3 "$work/door.err")"
[ "$shown" -gt 1000 ] || fail "the caller got $shown bytes of the show before Esc"
# Code page 437's half blocks, never UTF-8's.
LC_ALL=C grep -qaP '\xdf|\xdc' "$work/door.out" || fail "no code-page-437 half block in what the caller got"
! LC_ALL=C grep -qaP '\xe2\x96[\x80\x84\x88]' "$work/door.out" || fail "UTF-8 blocks in a door's ANSI"
grep -qaF $'VEXOR-BBS' "$work/door.out" || fail "the listing did not reach the caller"
# The listing's frame in code page 437 too (─ is 0xC4 there), never in UTF-8.
LC_ALL=C grep -qaP '\xc4\xc4\xc4' "$work/door.out" || fail "the listing's frame is not in code page 437"
! LC_ALL=C grep -qaP '\xe2\x94' "$work/door.out" || fail "the listing went to a code-page-437 caller in UTF-8"
# Every line end CR LF: as many lines end in CR as there are LFs.
[ "$(LC_ALL=C grep -ac $'\r$' "$work/door.out")" = "$(wc -l <"$work/door.out")" ] ||
  fail "a line of the listing ends in LF alone"
echo "ok: a DOOR32.SYS door on an inherited socket: the 16 colours in code page 437, Esc, the listing, status 0"

# A DOOR.SYS door on stdin and stdout, its page length of 23 rows as the size: Esc after 2 s,
# and the input kept open for the fade and the listing.
{
  for line in COM0: 115200 8 1 115200 Y Y Y Y "A Caller" Here 555 555 pw 100 3 01/01/99 600 10 GR 23; do
    printf '%s\r\n' "$line"
  done
  for _ in $(seq 31); do printf 'x\r\n'; done
} >"$work/DOOR.SYS"
{
  sleep 2
  printf '\033'
  sleep 8
} | timeout 60 "$advert" --door "$work/DOOR.SYS" >"$work/doorsys.out" 2>"$work/doorsys.err" ||
  fail "the DOOR.SYS door ended with status $?: $(cat "$work/doorsys.err")"
LC_ALL=C grep -qaP '\xc4\xc4\xc4' "$work/doorsys.out" || fail "the DOOR.SYS door's listing is not in code page 437"
# The picture is made for the 23 rows the page length gives (22 of them at 4:3, so 58 columns
# from column 12), not for 25 (64 columns from column 9).
LC_ALL=C grep -qaF $'\e[1;12H' "$work/doorsys.out" || fail "the DOOR.SYS door's picture is not made for 22 rows"
! LC_ALL=C grep -qaF $'\e[24;' "$work/doorsys.out" || fail "the DOOR.SYS door's picture goes past row 23"
echo "ok: a DOOR.SYS door on stdio: 23 rows, Esc, the listing in code page 437, status 0"

# Bad drop files, each one line with the file and the line.
check() {
  local want=$1 expected=$2
  shift 2
  local got=0
  "$advert" "$@" >"$work/bad.out" 2>"$work/bad.err" </dev/null || got=$?
  [ "$got" = "$want" ] || fail "$*: status $got instead of $want"
  [ "$(wc -l <"$work/bad.err")" = 1 ] || fail "$*: $(wc -l <"$work/bad.err") lines on stderr"
  grep -qF -- "$expected" "$work/bad.err" || fail "$*: \"$(cat "$work/bad.err")\" does not say \"$expected\""
  [ ! -s "$work/bad.out" ] || fail "$*: wrote on stdout"
}
check 2 "$work/none.sys: cannot be read" --door "$work/none.sys"
printf '2\r\n99\r\n0\r\nb\r\n1\r\nn\r\nh\r\n1\r\n5\r\n1\r\n1\r\n' >"$work/closed.sys"
check 2 "$work/closed.sys: line 2: descriptor 99 is not open" --door "$work/closed.sys"
printf '2\r\n1\r\n' >"$work/short.sys"
check 2 "$work/short.sys: line 3: missing" --door "$work/short.sys"
printf '0\r\n0\r\n0\r\nb\r\n1\r\nn\r\nh\r\n1\r\n5\r\n0\r\n1\r\n' >"$work/ascii.sys"
check 1 "$work/ascii.sys: line 10: the caller's terminal is plain ASCII" --door "$work/ascii.sys"
head -c 3000 /dev/urandom >"$work/random.sys"
check 2 "$work/random.sys: line " --door "$work/random.sys"
echo "ok: a missing, malformed or random drop file, or a caller without ANSI: one line and its status"
