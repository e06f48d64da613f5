#!/bin/bash
# FFmpeg's libraries reach vexor-capture only through its video module, opened at the first
# --video: a run without a video loads neither the module nor libavcodec (the dynamic loader's own
# log of the files it opens, LD_DEBUG=files, tells), a run with one loads both, and a copy of the
# program whose module is missing or broken says so in one line and ends with status 1, leaving
# no video behind; so does a module cut short, which the loader would map and die of (SIGBUS).
# Usage: module.sh VEXOR_CAPTURE WORK_FOLDER MODULE_FOLDER (the module's installed folder
# relative to the prefix, as bin/ is)
set -euo pipefail
capture=$(realpath "$1")
work=$(realpath -m "$2")
moduleFolder=$3
rm -rf "$work"
mkdir -p "$work"
cd "$work"

source "$(dirname "$0")/../support/prelude.sh"

# Whether a run of vexor-capture with ARGS (after "--") loads the video module and libavcodec
# (yes or no), from the files the dynamic loader opens; the run must succeed, and libc is always
# among them.
checkLoads() {
  local expected=$1
  shift 2
  LD_DEBUG=files LD_DEBUG_OUTPUT="$work/loader" "$capture" --quiet "$@" >/dev/null ||
    failLater "vexor-capture $* failed"
  cat "$work"/loader.* | sed -n 's/.*file=\([^ ]*\) .*/\1/p' | sort -u >loaded
  rm -f "$work"/loader.*
  grep -q "libc\.so" loaded || failLater "vexor-capture $*: no log of the loader"
  for library in vexor-video.so libavcodec.so; do
    if grep -q "$library" loaded; then
      [[ $expected == yes ]] || failLater "vexor-capture $* loads $library"
    else
      [[ $expected == no ]] || failLater "vexor-capture $* does not load $library"
    fi
  done
}

checkLoads no -- --until pass:1000
checkLoads no -- --until pass:1000 --gif "$work/show.gif" --wav "$work/show.wav" --snap end:end.png
checkLoads yes -- --until pass:100 --video "$work/show.mp4"

# A copy of the program in a layout of its own, with the module's place given CONTENTS: none, a
# file that is no library, or a library without the module's entry point.
copy="$work/copy"
mkdir -p "$copy/bin"
cp "$capture" "$copy/bin/"
otherLibrary=$(ldd "$capture" | awk '/libpng/ { print $3 }')
builtModule=$(dirname "$capture")/vexor-video.so
while read -r contents expected; do
  module=$(find "$copy" -name vexor-video.so)
  [[ -z $module ]] || rm "$module"
  case $contents in
    none) ;;
    text) mkdir -p "$copy/$moduleFolder" && echo "not a library" >"$copy/$moduleFolder/vexor-video.so" ;;
    other) mkdir -p "$copy/$moduleFolder" && cp "$otherLibrary" "$copy/$moduleFolder/vexor-video.so" ;;
    # The real module cut short, as a copy broken off leaves it: its first page, its first half,
    # less than its ELF header.
    fifo) mkdir -p "$copy/$moduleFolder" && mkfifo "$copy/$moduleFolder/vexor-video.so" ;;
    firstPage | half | header)
      mkdir -p "$copy/$moduleFolder"
      size=$(stat -c %s "$builtModule")
      case $contents in firstPage) size=4096 ;; half) size=$((size / 2)) ;; header) size=20 ;; esac
      head -c "$size" "$builtModule" >"$copy/$moduleFolder/vexor-video.so"
      ;;
  esac
  status=0
  timeout 60 "$copy/bin/vexor-capture" --until pass:100 --video "$work/copy.mp4" >stdout 2>stderr || status=$?
  [[ $status -eq 1 ]] || failLater "module $contents: status $status, not 1"
  [[ $(wc -l <stderr) -eq 1 ]] || failLater "module $contents: not one line: $(cat stderr)"
  grep -q "^vexor-capture: --video: cannot load the video module: .*$expected" stderr ||
    failLater "module $contents: the line does not say \"$expected\": $(cat stderr)"
  [[ ! -e $work/copy.mp4 ]] || failLater "module $contents: a video was left behind"
  [[ ! -s stdout ]] || failLater "module $contents: wrote to standard output"
done <<CASES
none $moduleFolder/vexor-video.so is missing
text $moduleFolder/vexor-video.so: .*
other is not this vexor-capture's
firstPage vexor-video.so is cut short: its ELF headers describe [0-9]* bytes, the file holds 4096
half vexor-video.so is cut short: its ELF headers describe
header vexor-video.so: file too short
fifo vexor-video.so is not a regular file
CASES

endChecks
echo "the video module is loaded for --video only, and its absence is one line"
