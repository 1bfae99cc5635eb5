#!/usr/bin/env bash
# The README's install route, its commands run exactly as written there (the build
# folder standing in for build-release, a fresh home for ~, a PATH without the
# installed program): then the desktop (GIO) names the program's desktop entry for an
# estimate, `gio open` starts the program on one, and hands the next to the program
# running. Skipped (77) without gio and the databases' tools.
#   readme_install_test.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)
readme=$(cd "$(dirname "$0")/../.." && pwd)/README.md
for tool in gio update-mime-database update-desktop-database; do
  command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
done
tmp=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The fenced block of the README's section "Installing".
commands=$(awk '/^## / { section = ($0 == "## Installing") } section && /^```/ { if (block) exit; block = 1; next }
                section && block' "$readme")
[ -n "$commands" ] || fail "no install commands in the README's section Installing"
echo "$commands" | grep -q 'cmake --install build-release' || fail "the README installs no build-release"

home=$tmp/home
mkdir -p "$home" "$tmp/work" "$tmp/run" "$tmp/files"
chmod 700 "$tmp/run"
ln -s "$build" "$tmp/work/build-release"
# A desktop session's environment, nothing of the caller's own dirs.
desktop() {
  env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 TMPDIR="$tmp/run" XDG_RUNTIME_DIR="$tmp/run" \
    QT_QPA_PLATFORM=offscreen ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" "$@"
}
(cd "$tmp/work" && desktop bash -euo pipefail -c "$commands") >"$tmp/install.log" 2>&1 ||
  { cat "$tmp/install.log" >&2; fail "the README's install commands"; }

desktop gio mime application/x-dov-estimate >"$tmp/mime" 2>&1 || true
head -1 "$tmp/mime" | grep -q ': dov\.desktop$' || { cat "$tmp/mime" >&2; fail "no default application for an estimate"; }

# Estimates as the program saves them: a count, a header, 1350-byte rows.
estimate() {
  { printf '\x01\x00\x00\x00'; head -c 18 /dev/zero; printf '\xff\x46\x05%s%*s' 00010001 1342 ''; } >"$1"
}
first=$tmp/files/first.DOV second=$tmp/files/second.DOV
estimate "$first"
estimate "$second"
profile=$home/.config/Ruvo/dov.conf
program=$home/.local/bin/dov
# Waits until the program has put the file first in its recent files (it opened it).
wait_opened() {
  for _ in $(seq 1 200); do
    grep -qxF "File1=$1" "$profile" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "$(basename "$1") was not opened"
}
# The running programs of this installation.
programs() {
  # (find complains of processes that end while it looks)
  { find /proc -mindepth 2 -maxdepth 2 -name exe -lname "$program" 2>/dev/null || true; } | cut -d/ -f3 | sort
}

# Opened from the desktop: the program starts on the file.
desktop gio open "$first" 2>>"$tmp/program.log" || fail "gio open did not start the program"
for _ in $(seq 1 100); do pid=$(programs | head -1); [ -n "$pid" ] && break; sleep 0.1; done
[ -n "$pid" ] || fail "no program started"
tr '\0' ' ' <"/proc/$pid/cmdline" | grep -qF -- "--open $first" || fail "started without the file"
wait_opened "$first"

# The next one is handed to the program running; the start that handed it ends.
desktop gio open "$second" 2>>"$tmp/program.log" || fail "gio open failed with the program running"
wait_opened "$second"
grep -qxF "File2=$first" "$profile" || fail "the first estimate left the recent files"
for _ in $(seq 1 100); do [ "$(programs)" = "$pid" ] && break; sleep 0.1; done
[ "$(programs)" = "$pid" ] || fail "a second program runs: $(programs)"
echo "the README's install route makes the desktop open estimates in the program"
