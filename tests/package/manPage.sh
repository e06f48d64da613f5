#!/usr/bin/env bash
# A program's man page against the program itself: every option that --help lists is an item
# of the page (a tag line after .TP) and every option an item names is one --help lists, so that
# the two cannot drift apart; and the page's footer,
# --version and the project name the same version.
# Arguments: the program, its man page, the project's version.
set -euo pipefail
program=$1
page=$2
version=$3
name=$(basename "$program")

source "$(dirname "$0")/../support/prelude.sh"

help=$("$program" --help) || fail "$name --help ended with status $?"
# The options as --help writes them: -x or --name, not part of a longer word such as 16-bit.
mapfile -t options < <(grep -oE -- '(^|[^[:alnum:]-])--?[[:alpha:]][[:alnum:]-]*' <<<"$help" |
  sed -E 's/^[^-]+//' | sort -u)
[ "${#options[@]}" -gt 0 ] || fail "$name --help lists no option"

# The page's item tags as plain text: \- as -, font changes and quotes dropped.
tags=$(awk 'previous == ".TP" { print } { previous = $1 }' "$page" |
  sed -E 's/\\-/-/g; s/\\f[BIRP]//g; s/"//g')
missing=()
for option in "${options[@]}"; do
  grep -qE -- "(^|[^[:alnum:]-])$option([^[:alnum:]-]|$)" <<<"$tags" || missing+=("$option")
done
[ "${#missing[@]}" -eq 0 ] || fail "$page has no item for ${missing[*]} (listed by $name --help)"
echo "ok: $page has an item for each of ${options[*]}"

# And the other way: every option the page describes is one that --help lists, so that a page
# cannot keep an option that is gone.
mapfile -t described < <(grep -oE -- '(^|[^[:alnum:]-])--?[[:alpha:]][[:alnum:]-]*' <<<"$tags" | sed -E 's/^[^-]+//' | sort -u)
# The lookup reads a here-string, not a pipe: under pipefail a grep -q that stops at its match
# could fail the writer with SIGPIPE, and a listed option would be taken for a stale one.
listed=$(printf '%s\n' "${options[@]}")
stale=()
for option in "${described[@]}"; do
  grep -qxF -- "$option" <<<"$listed" || stale+=("$option")
done
[ "${#stale[@]}" -eq 0 ] || fail "$page describes ${stale[*]}, which $name --help does not list"
echo "ok: every option $page describes is one of $name's"

footer=$(grep -m1 '^\.TH ' "$page")
[[ $footer == *"\"vexor-advert $version\""* ]] || fail "$page: the .TH line names no \"vexor-advert $version\": $footer"
said=$("$program" --version) || fail "$name --version ended with status $?"
[ "$said" = "$name $version" ] || fail "$name --version says \"$said\", not \"$name $version\""
echo "ok: $page, $name --version and the project all say $version"

# man as lintian runs it: groff's warnings (bad requests, lines too long to break, unknown
# escapes) go to stderr.
command -v man >/dev/null || fail "man is missing (scripts/packages.sh lists man-db)"
warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null) || fail "man cannot render $page: $warnings"
[ -z "$warnings" ] || fail "man warns about $page: $warnings"
echo "ok: man renders $page without a warning"
