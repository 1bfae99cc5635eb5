#!/usr/bin/env bash
# Installs of one build at once never cross: two `cmake --install` to two prefixes,
# and one into a DESTDIR root, side by side, many rounds; each desktop entry starts
# the program of its own prefix.
#   parallel_install_test.sh <build folder> [rounds]
set -euo pipefail
build=$1
rounds=${2:-30}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

entry_names() {  # <entry file> <prefix the program was installed for>
  [ -s "$1" ] || fail "round $round: no entry at $1"
  grep -qxF "Exec=\"$2/bin/dov\" --open %F" "$1" || { cat "$1" >&2; fail "round $round: $1 does not start $2/bin/dov"; }
}
for round in $(seq 1 "$rounds"); do
  rm -rf "$tmp/a" "$tmp/b" "$tmp/root"
  cmake --install "$build" --prefix "$tmp/a" >"$tmp/a.log" 2>&1 &
  a=$!
  cmake --install "$build" --prefix "$tmp/b" >"$tmp/b.log" 2>&1 &
  b=$!
  DESTDIR=$tmp/root cmake --install "$build" --prefix /opt/dov >"$tmp/root.log" 2>&1 &
  root=$!
  wait "$a" || { cat "$tmp/a.log" >&2; fail "round $round: the install to a"; }
  wait "$b" || { cat "$tmp/b.log" >&2; fail "round $round: the install to b"; }
  wait "$root" || { cat "$tmp/root.log" >&2; fail "round $round: the install into the root"; }
  entry_names "$tmp/a/share/applications/dov.desktop" "$tmp/a"
  entry_names "$tmp/b/share/applications/dov.desktop" "$tmp/b"
  entry_names "$tmp/root/opt/dov/share/applications/dov.desktop" /opt/dov
  # Nothing of the install's own work stays behind.
  for d in "$tmp/a" "$tmp/b" "$tmp/root/opt/dov"; do
    [ "$(ls -A "$d/share/applications")" = dov.desktop ] || fail "round $round: $(ls -A "$d/share/applications")"
  done
done
echo "$rounds rounds of three installs at once: every entry starts its own program"
