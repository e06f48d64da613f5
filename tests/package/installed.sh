#!/usr/bin/env bash
# The programs as `cmake --install` leaves them, run as a user would run them: installed into a
# staging folder, then started with the build and source folders out of sight (a mount namespace
# of their own lays an empty folder over each), so that nothing they need can come from there.
# The staged vexor-capture makes the same snap as the built one; the staged vexor-advert, started
# by the desktop entry's two command lines on a virtual X screen, shows with the installed icon,
# takes Esc, holds the listing and ends with status 0. The installed desktop entry, AppStream
# metadata and man pages pass their validators, the icons have their sizes, and no installed file
# names either folder.
# Arguments: cmake, the build folder, the source folder, the project's version, the probe of the
# window tests, a work folder.
cmake=$1
build=$2
sourceFolder=$3
version=$4
stage=$(mktemp -d /tmp/vexor-stage.XXXXXX)
hidden=$stage/hidden
set -- "$hidden" "$5" "$6"
# The virtual screen, the show started in the background, and waits on conditions.
source "$sourceFolder/tests/sdl/virtualScreen.sh"
trap 'cleanUp; rm -rf "$stage"' EXIT
needTools desktop-file-validate appstreamcli man identify convert od unshare readelf xprop systemd-analyze
prefix=$stage/usr

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" || fail "cmake --install failed: $(cat "$work/install.log")"
for file in bin/vexor-advert bin/vexor-capture share/man/man6/vexor-advert.6.gz share/man/man1/vexor-capture.1.gz \
  share/applications/vexor-advert.desktop share/doc/vexor-advert/README.md share/doc/vexor-advert/copyright; do
  [ -f "$prefix/$file" ] || fail "cmake --install left no $file"
done
for size in 32 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x$size/apps/vexor-advert.png
  [ "$(identify -format '%wx%h %[channels]' "$icon" 2>&1)" = "${size}x$size srgba" ] ||
    fail "$icon is not a ${size}x$size RGBA picture: $(identify "$icon" 2>&1)"
done
# The README's pictures beside it, as its links expect (the GIF of the whole show excepted).
while read -r picture; do
  [ -f "$prefix/share/doc/vexor-advert/$picture" ] || fail "the installed README shows $picture, which is not installed"
done < <(grep -oE '\]\(docs/[^)]*\.png\)' "$prefix/share/doc/vexor-advert/README.md" | sed -E 's/^\]\(|\)$//g')
[ "$(readlink -f "$prefix/libexec/xscreensaver/vexor-advert")" = "$(readlink -f "$prefix/bin/vexor-advert")" ] ||
  fail "XScreenSaver's hack is not the show: $(ls -l "$prefix/libexec/xscreensaver/vexor-advert" 2>&1)"
[ -f "$prefix/share/xscreensaver/config/vexor-advert.xml" ] || fail "cmake --install left no XScreenSaver settings"
echo "ok: cmake --install put the programs, the man pages, the desktop entry, the icons, XScreenSaver's hack and the README's pictures in place"

# Nothing installed may lean on the build: no file names the build or the source folder, and the
# programs search no library path of their own.
named=$(grep -rlF -e "$build" -e "$sourceFolder" "$prefix" || true)
[ -z "$named" ] || fail "installed files name the build or source folder: $named"
module=$(find "$prefix" -name vexor-video.so)
[ -n "$module" ] || fail "cmake --install left no vexor-video.so"
for program in "$prefix"/bin/* $module; do
  # grep reads all of readelf's output (no -q), so that under pipefail readelf never dies of
  # SIGPIPE, which would hide the very match this looks for.
  ! readelf -d "$program" | grep -E 'RPATH|RUNPATH' >/dev/null || fail "$program has a library path of its own"
done
echo "ok: no installed file names the build or the source folder"

desktop-file-validate "$prefix/share/applications/vexor-advert.desktop" >"$work/desktop-file-validate.txt" 2>&1 ||
  fail "desktop-file-validate: $(cat "$work/desktop-file-validate.txt")"
[ ! -s "$work/desktop-file-validate.txt" ] || fail "desktop-file-validate: $(cat "$work/desktop-file-validate.txt")"
for metainfo in "$prefix"/share/metainfo/*.metainfo.xml; do
  appstreamcli validate --no-net "$metainfo" >"$work/appstream.txt" 2>&1 || fail "appstreamcli: $(cat "$work/appstream.txt")"
  grep -q "<release version=\"$version\"" "$metainfo" || fail "$metainfo names no release $version"
done
for page in "$prefix"/share/man/man*/*.gz; do
  warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null) || fail "man cannot render $page: $warnings"
  [ -z "$warnings" ] || fail "man warns about $page: $warnings"
done
echo "ok: the desktop entry, the AppStream metadata and both man pages pass their validators"

# The telnet service's units: installed, not enabled (no link in a .wants folder), each line
# systemd knows, a connection cap, one instance a caller, the service sandboxed.
units=$prefix/lib/systemd/system
for unit in vexor-advert-telnet.socket vexor-advert-telnet@.service; do
  [ -f "$units/$unit" ] || fail "cmake --install left no $units/$unit"
done
[ -z "$(find "$prefix" -path '*.wants*')" ] || fail "the telnet service is enabled by the install"
grep -qx "ExecStart=$prefix/bin/vexor-advert --telnet --time-limit 600" "$units/vexor-advert-telnet@.service" ||
  fail "the service does not start the installed program: $(grep ExecStart "$units/vexor-advert-telnet@.service")"
for line in Accept=yes MaxConnections=100; do
  grep -qx "$line" "$units/vexor-advert-telnet.socket" || fail "the socket unit lacks $line"
done
for line in DynamicUser=yes ProtectSystem=strict NoNewPrivileges=yes MemoryMax=32M CPUQuota=10% RuntimeMaxSec=11min; do
  grep -qx "$line" "$units/vexor-advert-telnet@.service" || fail "the service lacks $line"
done
mkdir -p "$work/units"
cp "$units/vexor-advert-telnet.socket" "$work/units/"
cp "$units/vexor-advert-telnet@.service" "$work/units/"
cp "$units/vexor-advert-telnet@.service" "$work/units/vexor-advert-telnet@1.service"
verified=$(cd "$work/units" && systemd-analyze verify --man=no ./vexor-advert-telnet.socket ./vexor-advert-telnet@1.service 2>&1) ||
  fail "systemd-analyze verify: $verified"
[ -z "$verified" ] || fail "systemd-analyze verify: $verified"
# Exposure 1.0 or less on systemd's scale of 0 (locked down) to 10.
systemd-analyze security --offline=true --threshold=10 "$work/units/vexor-advert-telnet@1.service" >"$work/security.txt" 2>&1 ||
  fail "systemd-analyze security: $(tail -1 "$work/security.txt")"
echo "ok: the telnet service's units are installed, not enabled, verified, and $(tail -1 "$work/security.txt" | sed 's/^→ //')"

# The runner that hides the folders: the build first, which may lie inside the source folder.
if [ "$(id -u)" = 0 ]; then mapRoot=""; else mapRoot=--map-root-user; fi
cat >"$hidden" <<HIDDEN
#!/bin/sh
exec unshare --mount $mapRoot -- sh -c 'mount -t tmpfs none "\$1" && mount -t tmpfs none "\$2" && shift 2 && exec "\$@"' \
  hide "$build" "$sourceFolder" "\$@"
HIDDEN
chmod +x "$hidden"
"$hidden" test ! -e "$build/CMakeCache.txt" || fail "the build folder cannot be hidden (unshare --mount is refused here)"

said=$("$hidden" "$prefix/bin/vexor-capture" --version) || fail "the staged vexor-capture --version failed"
[ "$said" = "vexor-capture $version" ] || fail "the staged vexor-capture --version says \"$said\""
snap=(--clock 36000 --until pass:2100 --quiet --snap)
"$hidden" "$prefix/bin/vexor-capture" "${snap[@]}" "pass:2100:$stage/snap.png" || fail "the staged vexor-capture failed"
cp "$stage/snap.png" "$work/staged-snap.png"
"$build/vexor-capture" "${snap[@]}" "pass:2100:$work/built-snap.png" || fail "the built vexor-capture failed"
cmp -s "$work/staged-snap.png" "$work/built-snap.png" || fail "the staged vexor-capture's snap differs from the built one's"
echo "ok: the staged vexor-capture makes the built one's snap with the build folder out of sight"
# The video module, found from the staged program's folder, makes the built one's bytes.
video=(--clock 36000 --until pass:700 --quiet --video)
"$hidden" "$prefix/bin/vexor-capture" "${video[@]}" "$stage/show.webm" || fail "the staged vexor-capture --video failed"
"$build/vexor-capture" "${video[@]}" "$work/built-show.webm" || fail "the built vexor-capture --video failed"
cmp -s "$stage/show.webm" "$work/built-show.webm" || fail "the staged vexor-capture's video differs from the built one's"
echo "ok: the staged vexor-capture writes the built one's video with its installed module"

# commandOf ENTRY: the command line of a group of the installed desktop entry.
commandOf() {
  awk -v group="[$1]" '/^\[/ { inside = ($0 == group) } inside && /^Exec=/ { sub(/^Exec=/, ""); print; exit }' \
    "$prefix/share/applications/vexor-advert.desktop"
}

# The window's icon is the installed icon of its size, pixel for pixel: both are 0xAARRGGBB words,
# the window's as the window manager reads them, the installed PNG's decoded by ImageMagick.
checkWindowIcon() {
  local words size icon
  words=$(xprop -id "$window" -notype 32c _NET_WM_ICON | sed 's/^[^=]*= *//' | tr -d ' ' | tr ',' '\n')
  [ -n "$words" ] && [[ $words != *"notfound"* ]] || fail "the window has no icon"
  size=$(head -1 <<<"$words")
  icon=$prefix/share/icons/hicolor/${size}x$size/apps/vexor-advert.png
  [ -f "$icon" ] || fail "the window's icon is $size px wide, a size that is not installed"
  tail -n +3 <<<"$words" >"$work/window-icon.txt"
  convert "$icon" rgba:- | od -An -v -tu1 -w4 |
    awk '{ printf "%.0f\n", $4 * 16777216 + $1 * 65536 + $2 * 256 + $3 }' >"$work/installed-icon.txt"
  cmp -s "$work/window-icon.txt" "$work/installed-icon.txt" ||
    fail "the window's icon differs from the installed ${size}x$size icon"
  echo "ok: the window's icon is the installed ${size}x$size icon"
}

# runEntry NAME GROUP: the show as the entry's command starts it, the program found on PATH; after
# Esc the listing, then a key ends it with status 0. Its screenshots are NAME-*.ppm; `area` is set to
# the window's area on the screen.
runEntry() {
  local name=$1 group=$2 command
  command=$(commandOf "$group")
  [[ $command == vexor-advert* ]] || fail "[$group] starts \"$command\", not vexor-advert"
  # shellcheck disable=SC2086
  startShow PATH="$prefix/bin:$PATH" SDL_AUDIODRIVER=dummy -- $command
  waitForWindow
  [ "$name" != window ] || checkWindowIcon
  waitForFocus
  area=$(windowArea)
  # shellcheck disable=SC2086
  waitForPicture 60 "$name-running" $area
  xdotool key Escape
  # shellcheck disable=SC2086
  waitForShot 15 "$name-listing" pixels $area sharp
  xdotool key space
  waitForEnd 15
  [ "$showStatus" = 0 ] || fail "[$group] \"$command\" ended with status $showStatus after Esc"
  diff "$work/expected-listing" "$work/stdout" >"$work/listing.diff" ||
    fail "[$group]: the listing on stdout differs from the final text screen: $(cat "$work/listing.diff")"
  echo "ok: [$group] \"$command\" shows, takes Esc and ends with status 0 and the listing"
}

"$probe" listing >"$work/expected-listing" || fail "the show run headless leaves no listing"
startScreen 1600x1000
# Without a window manager the window keeps the size it asks for; full screen needs one.
runEntry window "Desktop Action window"
[[ $area == *" 1280 960" ]] || fail "the window action's show is not a window of 1280 x 960: $area"
startWindowManager
runEntry entry "Desktop Entry"
[ "$area" = "0 0 1600 1000" ] || fail "the desktop entry's show is not full screen: $area"
echo "ok: a window of 1280 x 960 from the entry's window action, full screen from the entry"
