#!/usr/bin/env bash
# Makes the README's pictures and recordings with the README's own commands: every command in a
# ```sh block of README.md whose comment line names a file in docs/ ("... (docs/show.gif).") runs
# in a scratch folder, and the file it makes goes to docs/ (or to FOLDER).
#   bash scripts/docs.sh [--build BUILD] [--web WEB] [--skip NAME]... [FOLDER]
# BUILD is the build folder whose programs run (build/default), WEB the page's (build/web: the
# command for docs/web.png needs the page built); --skip leaves out the command for docs/NAME.
# tests/docs/current.sh runs this into its own folder and compares what it makes with docs/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/default
web=$root/build/web
skipped=()
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$(cd "$2" && pwd) ;;
    --web) web=$(realpath -m "$2") ;;
    --skip) skipped+=("$2") ;;
    *) break ;;
  esac
  shift 2
done
out=${1:-$root/docs}
mkdir -p "$out"
out=$(cd "$out" && pwd)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The README's commands, each as "NAME<TAB>COMMAND" on one line, continuation lines joined.
commands() {
  awk '
    /^```sh$/ { inBlock = 1; next }
    /^```/ { inBlock = 0; name = ""; next }
    !inBlock { next }
    # A comment names the file that the command after it makes; a comment may go on for lines.
    /^# / {
      if (match($0, /\(docs\/[A-Za-z0-9._-]+\)/)) name = substr($0, RSTART + 6, RLENGTH - 7)
      next
    }
    name != "" {
      line = $0
      joined = joined (joined == "" ? "" : " ") line
      if (line ~ /\\$/) { sub(/ *\\$/, "", joined); next }
      printf "%s\t%s\n", name, joined
      name = ""; joined = ""
    }
  ' "$root/README.md"
}

made=0
while IFS=$'\t' read -r name command; do
  [[ " ${skipped[*]} " == *" $name "* ]] && continue
  rm -rf "$scratch/run"
  mkdir -p "$scratch/run"
  # The commands name the programs as build/default/PROGRAM, the page as build/web/site and the
  # scripts as scripts/SCRIPT, from the root of a clone.
  command=${command//build\/default\//$build/}
  command=${command//build\/web\//$web/}
  read -r -a words <<<"$command"
  for i in "${!words[@]}"; do
    [[ ${words[$i]} == scripts/* ]] && words[$i]=$root/${words[$i]}
  done
  (cd "$scratch/run" && "${words[@]}" >/dev/null 2>"$scratch/stderr") || {
    echo "docs.sh: the README's command for docs/$name failed: $command" >&2
    cat "$scratch/stderr" >&2
    exit 1
  }
  [ -f "$scratch/run/$name" ] || { echo "docs.sh: the README's command for docs/$name made no $name" >&2; exit 1; }
  cp "$scratch/run/$name" "$out/$name"
  made=$((made + 1))
done < <(commands)

# Two pictures are the tests' golden references as they stand.
cp "$root/tests/messages_data/expected/band.png" "$out/ticker.png"

[ "$made" -gt 0 ] || { echo "docs.sh: no command in README.md names a file in docs/" >&2; exit 1; }
echo "docs.sh: $made files made by the README's commands in $out"
