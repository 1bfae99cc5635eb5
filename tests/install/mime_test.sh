#!/usr/bin/env bash
# Installs a build into a temporary prefix, builds its MIME database with
# shared-mime-info's tools and asks the desktop (xdg-mime) what the program's
# files are: a totals file of ours is ours, though *.ttl is also Turtle's, even
# with the system's types searched first. Skipped (77) without the tools.
#   mime_test.sh <build folder>
set -euo pipefail
build=$1
for tool in update-mime-database xdg-mime gio; do
  command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
update-mime-database "$prefix/share/mime" >/dev/null 2>&1
[ -s "$prefix/share/mime/mime.cache" ] || fail "no MIME database built from share/mime/packages"

# Files as the program writes them: a count, then 1350-byte rows (0xFF and a
# 16-bit length) whose first eight characters are their number.
row() { printf '%s%*s' "$1" 1342 ''; }
{ printf '\x02\x00\x00\x00\xff\x46\x05'; row 00010001; printf '\xff\x46\x05'; row 00020001; } >"$tmp/集計.TTL"
{ printf '\x01\x00\x00\x00\xff\x46\x05'; row 00010001; } >"$tmp/ﾏｽﾀｰ.mst"
{ printf '\x01\x00\x00\x00'; for _ in $(seq 18); do printf '\x00'; done; printf '\xff\x46\x05'; row 00010001; } \
  >"$tmp/見積.DOV"
printf '@prefix ex: <http://example.org/> .\nex:a ex:b ex:c .\n' >"$tmp/data.ttl"

# The system's types first: ours must win on their own merits, not by order.
query() {
  env -i PATH="$PATH" HOME="$tmp" XDG_DATA_HOME="$tmp/none" XDG_DATA_DIRS="/usr/share:$prefix/share" \
    XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype "$1"
}
expect() {
  local got
  got=$(query "$1")
  [ "$got" = "$2" ] || fail "$(basename "$1") is typed $got, not $2"
}
expect "$tmp/集計.TTL" application/x-dov-totals
expect "$tmp/ﾏｽﾀｰ.mst" application/x-dov-master
expect "$tmp/見積.DOV" application/x-dov-estimate
# Turtle stays Turtle where the system knows it.
if grep -q '^[0-9]*:text/turtle:\*\.ttl$' /usr/share/mime/globs2 2>/dev/null; then
  expect "$tmp/data.ttl" text/turtle
fi
echo "the installed file types name the program's files"
