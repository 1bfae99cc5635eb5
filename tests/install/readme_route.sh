# The README's install route for the install tests (sourced): its commands as
# written there, run in a desktop session's environment under a home of the
# test's own, with the build folder standing in for build-release.
# Set before sourcing: build (the build folder), tmp (a scratch folder), and fail.

source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
readme=$source_dir/README.md
# The fenced block of the README's section "Installing".
readme_commands=$(awk '/^## / { section = ($0 == "## Installing") } section && /^```/ { if (block) exit; block = 1; next }
                       section && block' "$readme")
[ -n "$readme_commands" ] || fail "no install commands in the README's section Installing"
# (a here-string, not a pipe: grep -q leaving early would fail the pipe under pipefail)
grep -q 'cmake --install build-release' <<<"$readme_commands" || fail "the README installs no build-release"

home=$tmp/home
mkdir -p "$home" "$tmp/work" "$tmp/run"
chmod 700 "$tmp/run"
ln -s "$build" "$tmp/work/build-release"
profile=$home/.config/Ruvo/dov.conf
program=$home/.local/bin/dov

# A desktop session's environment, nothing of the caller's own dirs.
desktop() {
  env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 TMPDIR="$tmp/run" XDG_RUNTIME_DIR="$tmp/run" \
    QT_QPA_PLATFORM=offscreen ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" "$@"
}

# Runs the README's commands; their output goes to the named log.
readme_install() {
  (cd "$tmp/work" && desktop bash -euo pipefail -c "$readme_commands") >"$1" 2>&1 ||
    { cat "$1" >&2; fail "the README's install commands"; }
}

# The running programs of this installation.
programs() {
  # (find complains of processes that end while it looks)
  { find /proc -mindepth 2 -maxdepth 2 -name exe -lname "$program" 2>/dev/null || true; } | cut -d/ -f3 | sort
}

# Ends every running program of this installation, whoever started it (a shell
# that started one in the background is not the program), and waits until they
# are gone; false if one outlives that.
end_programs() {
  local p
  for p in $(programs); do kill "$p" 2>/dev/null || true; done
  for _ in $(seq 1 100); do [ -z "$(programs)" ] && return 0; sleep 0.1; done
  for p in $(programs); do kill -KILL "$p" 2>/dev/null || true; done
  return 1
}
