# vexor-capture --ans writes the listing Esc leaves as a board's display file: Debian's ansilove
# reads its SAUCE record (80 columns, its lines, the IBM VGA font, 8-pixel letters) and renders
# it to a picture that shows the listing's text screen cell by cell, in its colours. --ans-movie
# writes the run as a 16-colour stream for a caller's terminal at a line's speed, which a
# terminal of that size takes and which ends on the listing; its bytes keep to the line.
# Arguments: the vexor-capture program, the probe, a work folder.
set -euo pipefail
capture=$1
probe=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
for tool in ansilove convert; do
  command -v $tool >/dev/null || fail "$tool is missing (scripts/packages.sh lists it)"
done

"$capture" --clock 43200 --esc pass:100 --ans "$work/listing.ans" --quiet ||
  fail "vexor-capture --ans ended with status $?"
ansilove "$work/listing.ans" -o "$work/listing.png" >"$work/ansilove.txt" 2>&1 ||
  fail "ansilove could not render the file: $(cat "$work/ansilove.txt")"
for field in "Title: VEXOR-BBS" "Group: GLiMZO" "Tinfo1: 80" "Tinfos: IBM VGA" "Filetype: 1" "Datatype: 1"; do
  grep -q "^$field" "$work/ansilove.txt" || fail "ansilove reads no \"$field\" in the SAUCE record: $(cat "$work/ansilove.txt")"
done
convert "$work/listing.png" -depth 8 "$work/listing.ppm"
"$probe" display "$work/listing.ppm" >"$work/display.txt" ||
  fail "ansilove's picture is not the listing: $(head -5 "$work/display.txt")"
echo "ok: ansilove renders the --ans file as the listing: $(cat "$work/display.txt")"

for size in 80x25 132x50; do
  "$capture" --clock 43200 --esc pass:100 --ans-movie "$work/movie-$size.ans" --size $size --baud 38400 --quiet ||
    fail "vexor-capture --ans-movie ended with status $?"
  "$probe" movie "$work/movie-$size.ans" ${size%x*} ${size#*x} >"$work/movie-$size.txt" ||
    fail "the movie at $size: $(head -12 "$work/movie-$size.txt")"
  echo "ok: --ans-movie at $size: $(cat "$work/movie-$size.txt")"
done
# At 38400 bits a second the line takes 3840 bytes a second: the run from 12:00 with Esc at pass
# 100 lasts under 12 s of show, so its pictures keep within that and one picture more.
bytes=$(stat -c %s "$work/movie-80x25.ans")
[ "$bytes" -lt $((12 * 3840 + 8000)) ] || fail "the movie takes $bytes bytes, more than the line carries"
ansilove "$work/movie-80x25.ans" -o "$work/movie.png" >"$work/ansilove-movie.txt" 2>&1 ||
  fail "ansilove could not render the movie: $(cat "$work/ansilove-movie.txt")"
echo "ok: the movie's $bytes bytes keep to the line, and ansilove reads it"
