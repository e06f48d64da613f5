#!/usr/bin/env bash
# The Debian package as a machine's administrator meets it: built by CPack from the Release build,
# checked by lintian (no error; warnings and infos listed), installed with dpkg, used, and removed
# again with every file it brought. It installs on this machine, so it runs as root (CI runs it
# so on a machine of its own) and leaves the machine as it found it, also when it fails.
# Run from the root of a clone after the default build: bash tests/package/debian.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build/default
work=$build/tests/package/debian
rm -rf "$work"
mkdir -p "$work"

source tests/support/prelude.sh
[ "$(id -u)" = 0 ] || fail "dpkg -i needs root: run this as root"
for tool in cpack lintian dpkg dpkg-deb systemd-analyze; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/packages.sh lists its package)"
done
! dpkg -s vexor-advert >/dev/null 2>&1 ||
  fail "vexor-advert is already installed here, and this test would replace and then remove it (dpkg -r vexor-advert first)"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=$build/vexor-advert_${version}_amd64.deb
rm -f "$deb"
cpack --preset default >"$work/cpack.log" 2>&1 || fail "cpack failed: $(tail -20 "$work/cpack.log")"
[ -f "$deb" ] || fail "cpack made no $deb: $(ls "$build"/*.deb 2>/dev/null)"
echo "ok: cpack built $deb"

[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the package is not in section games"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libsdl2 libpng16 libavcodec libsixel1; do
  [[ $depends == *"$library"* ]] || fail "Depends names no $library: $depends"
done
owners=$(dpkg-deb --fsys-tarfile "$deb" | tar -tv | awk '{ print $2 }' | sort -u)
[ "$owners" = root/root ] || fail "files not owned by root/root: $owners"
for page in usr/share/man/man6/vexor-advert.6.gz usr/share/man/man1/vexor-capture.1.gz; do
  dpkg-deb --fsys-tarfile "$deb" | tar -xO "./$page" | gzip -t || fail "$page is not compressed"
done
echo "ok: section games, Depends worked out ($depends), owned by root, man pages compressed"

# lintian's own exit status counts errors; warnings, notes and the package's overrides are listed
# for the reader. Its temporary files go to the work folder: lintian leaves one of its indexes
# (mldbm-elf-*) behind in TMPDIR.
mkdir -p "$work/tmp"
TMPDIR=$PWD/$work/tmp lintian --info --display-info --pedantic --show-overrides "$deb" >"$work/lintian.txt" 2>&1 || true
grep -v '^running with root privileges' "$work/lintian.txt" || true
! grep -q '^E: ' "$work/lintian.txt" || fail "lintian reports errors"
echo "ok: lintian reports no error"

# dpkg ARGUMENTS...: dpkg once no other package tool holds its lock (apt may be busy elsewhere on
# this machine), for at most ten minutes; its output in $work/dpkg.log.
dpkgOnce() {
  local deadline=$((SECONDS + 600))
  until dpkg "$@" >"$work/dpkg.log" 2>&1; do
    grep -q 'lock' "$work/dpkg.log" && [ $SECONDS -lt $deadline ] || return 1
    sleep 2
  done
}

# From here the package is on the machine: it goes again whatever happens.
remove() {
  if dpkg -s vexor-advert >/dev/null 2>&1; then dpkgOnce -r vexor-advert || cat "$work/dpkg.log" >&2; fi
  # A run through sudo leaves its files to the one who asked for it.
  if [ -n "${SUDO_UID:-}" ]; then chown -R "$SUDO_UID:${SUDO_GID:-$SUDO_UID}" "$work" "$deb" 2>/dev/null || true; fi
}
trap remove EXIT
# A run that is stopped still takes the package away.
trap 'exit 130' INT
trap 'exit 143' TERM HUP
dpkgOnce -i "$deb" || fail "dpkg -i failed: $(cat "$work/dpkg.log")"
dpkg -L vexor-advert >"$work/files"
said=$(/usr/bin/vexor-capture --version) || fail "/usr/bin/vexor-capture --version failed"
[ "$said" = "vexor-capture $version" ] || fail "/usr/bin/vexor-capture --version says \"$said\""
said=$(/usr/games/vexor-advert --version) || fail "/usr/games/vexor-advert --version failed"
[ "$said" = "vexor-advert $version" ] || fail "/usr/games/vexor-advert --version says \"$said\""
[ "$(man -w vexor-advert)" = /usr/share/man/man6/vexor-advert.6.gz ] || fail "man finds no vexor-advert(6)"
[ "$(man -w vexor-capture)" = /usr/share/man/man1/vexor-capture.1.gz ] || fail "man finds no vexor-capture(1)"
echo "ok: dpkg -i installed it; both programs say version $version; man finds both pages"
# XScreenSaver's hack is the show in /usr/games, and its settings name --screensaver.
[ "$(readlink -f /usr/libexec/xscreensaver/vexor-advert)" = /usr/games/vexor-advert ] ||
  fail "XScreenSaver's hack is not the show: $(ls -l /usr/libexec/xscreensaver/vexor-advert 2>&1)"
grep -q '<command arg="--screensaver"/>' /usr/share/xscreensaver/config/vexor-advert.xml ||
  fail "no XScreenSaver settings that run --screensaver"
echo "ok: XScreenSaver's hack and its settings"
# The telnet service's units as the package puts them: in systemd's own folder of units, not
# enabled (no link to them in any .wants folder), the service starting the show in /usr/games,
# and each line of both one that systemd knows: systemd-analyze verify loads the socket and an
# instance of its service from there as systemd would, with the programs they name.
units=$(dpkg -L vexor-advert | sed -n 's|/vexor-advert-telnet\.socket$||p')
[ "$(readlink -f "$units")" = /usr/lib/systemd/system ] || fail "the socket unit is not in systemd's folder of units: $units"
[ -f "$units/vexor-advert-telnet@.service" ] || fail "the package puts no $units/vexor-advert-telnet@.service"
enabled=$(find /etc/systemd /usr/lib/systemd /run/systemd -path '*.wants/*' -name 'vexor-advert-telnet*' 2>/dev/null || true)
[ -z "$enabled" ] || fail "installing the package enabled the telnet service: $enabled"
grep -qx "ExecStart=/usr/games/vexor-advert --telnet --time-limit 600" "$units/vexor-advert-telnet@.service" ||
  fail "the service does not start /usr/games/vexor-advert: $(grep ExecStart "$units/vexor-advert-telnet@.service")"
verified=$(systemd-analyze verify --man=no "$units/vexor-advert-telnet.socket" vexor-advert-telnet@1.service 2>&1) ||
  fail "systemd-analyze verify: $verified"
[ -z "$verified" ] || fail "systemd-analyze verify: $verified"
echo "ok: the telnet service's units are where systemd finds them, not enabled, and systemd-analyze verify passes them"
# --video through the installed module, found from /usr/bin.
/usr/bin/vexor-capture --quiet --until pass:100 --video "$work/installed.mp4" ||
  fail "/usr/bin/vexor-capture --video failed"
[ -s "$work/installed.mp4" ] || fail "/usr/bin/vexor-capture --video wrote nothing"
echo "ok: the installed vexor-capture writes a video with its installed module"

dpkgOnce -r vexor-advert || fail "dpkg -r failed: $(cat "$work/dpkg.log")"
left=()
while read -r path; do
  # The folders it shares with other packages stay; none of its own files may.
  if [ -e "$path" ] && ! [ -d "$path" ]; then left+=("$path"); fi
  if [ -d "$path" ] && [[ $path == */vexor-advert* ]]; then left+=("$path"); fi
done <"$work/files"
[ "${#left[@]}" -eq 0 ] || fail "dpkg -r left ${left[*]}"
! dpkg -s vexor-advert >/dev/null 2>&1 || fail "dpkg still knows vexor-advert"
echo "ok: dpkg -r removed all $(wc -l <"$work/files") paths it installed"
