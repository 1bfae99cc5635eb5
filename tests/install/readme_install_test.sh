#!/usr/bin/env bash
# The README's install route, its commands run exactly as written there (the build
# folder standing in for build-release, a fresh home for ~, a PATH without the
# installed program): then the desktop (GIO) names the program's desktop entry for an
# estimate, `gio open` starts the program on one, and hands the next to the program
# running. Skipped (77) without gio and the databases' tools.
#   readme_install_test.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)
for tool in gio update-mime-database update-desktop-database; do
  command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
done
tmp=$(mktemp -d)
pid=
cleanup() {
  end_programs || true
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

. "$(dirname "$0")/readme_route.sh"
. "$(dirname "$0")/program.sh"
mkdir -p "$tmp/files"
readme_install "$tmp/install.log"

desktop gio mime application/x-dov-estimate >"$tmp/mime" 2>&1 || true
head -1 "$tmp/mime" | grep -q ': dov\.desktop$' || { cat "$tmp/mime" >&2; fail "no default application for an estimate"; }

# Estimates as the program saves them: a count, a header, 1350-byte rows.
estimate() {
  { printf '\x01\x00\x00\x00'; head -c 18 /dev/zero; printf '\xff\x46\x05%s%*s' 00010001 1342 ''; } >"$1"
}
first=$tmp/files/first.DOV second=$tmp/files/second.DOV
estimate "$first"
estimate "$second"
# Waits until the program's recent files begin with the given ones, in that order,
# all seen in one read of the profile (the program opened the first of them).
wait_recent() {
  local now i
  for _ in $(seq 1 600); do
    now=$(cat "$profile" 2>/dev/null || true)
    i=0
    for f in "$@"; do
      i=$((i + 1))
      grep -qxF "File$i=$f" <<<"$now" || break
      [ "$i" -eq $# ] && return 0
    done
    sleep 0.1
  done
  fail "the recent files are not $*: $(grep '^File' <<<"$now" | tr '\n' ' ')"
}

# Opened from the desktop: the program starts on the file.
desktop gio open "$first" 2>>"$tmp/program.log" || fail "gio open did not start the program"
for _ in $(seq 1 600); do pid=$(programs | head -1); [ -n "$pid" ] && break; sleep 0.1; done
[ -n "$pid" ] || fail "no program started"
tr '\0' ' ' <"/proc/$pid/cmdline" | grep -qF -- "--open $first" || fail "started without the file"
wait_recent "$first"
# It takes requests only once it has opened its files.
wait_listening "$pid" "$tmp/run" "$tmp/program.log"

# The next one is handed to the program running; the start that handed it ends.
desktop gio open "$second" 2>>"$tmp/program.log" || fail "gio open failed with the program running"
wait_recent "$second" "$first"
for _ in $(seq 1 600); do [ "$(programs)" = "$pid" ] && break; sleep 0.1; done
[ "$(programs)" = "$pid" ] || fail "a second program runs: $(programs)"
end_programs || fail "the program did not end when told: $(programs)"
echo "the README's install route makes the desktop open estimates in the program"
