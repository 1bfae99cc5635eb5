#!/usr/bin/env bash
# Installs a build into a temporary prefix (or takes the prefix it was installed
# in), starts the installed program offscreen with a fresh home and checks that it
# found its data (the user's copies of the starter files, the profile pointing at
# them), then that a second start with a file hands it to the running program and
# ends.
#   install_test.sh <build folder> [<installed prefix> [<prefix the package was made for>]]
set -euo pipefail
build=$1
installed=${2:-}
tmp=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
. "$(dirname "$0")/program.sh"

prefix=${installed:-$tmp/prefix}
[ -n "$installed" ] || cmake --install "$build" --prefix "$prefix" >/dev/null
data=$prefix/share/dov/starter
starter=(ﾏｽﾀｰ.mst 労務単価.rab 設定.stt ヘッダー.hdr 表紙.frm 宛先印刷設定.aps 分電盤.dat 制御盤.dat 配線器具.dat 照明器具.dat)
[ -x "$prefix/bin/dov" ] || fail "no program in bin"
for f in "${starter[@]}"; do cmp -s "$build/$f" "$data/$f" || fail "share/dov/starter/$f differs from the build's"; done
for f in applications/dov.desktop mime/packages/dov.xml icons/hicolor/scalable/apps/dov.svg \
         icons/hicolor/16x16/apps/dov.png icons/hicolor/48x48/apps/dov.png icons/hicolor/256x256/apps/dov.png; do
  [ -s "$prefix/share/$f" ] || fail "share/$f not installed"
done
# The desktop entry starts the installed program by its full path.
grep -qxF "Exec=\"${3:-$prefix}/bin/dov\" --open %F" "$prefix/share/applications/dov.desktop" || fail "desktop entry"

export HOME=$tmp/home XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config TMPDIR=$tmp/run XDG_RUNTIME_DIR=$tmp/run
export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
mkdir -p "$HOME" "$TMPDIR"
chmod 700 "$TMPDIR"
cd "$tmp"
"$prefix/bin/dov" >"$tmp/first.log" 2>&1 &
pid=$!

wait_listening "$pid" "$TMPDIR" "$tmp/first.log"
for f in "${starter[@]}"; do cmp -s "$data/$f" "$XDG_DATA_HOME/dov/$f" || fail "no user copy of $f"; done
grep -q "Roumu_File=$XDG_DATA_HOME/dov/" "$XDG_CONFIG_HOME/Ruvo/dov.conf" 2>/dev/null ||
  grep -rq "$XDG_DATA_HOME/dov/" "$XDG_CONFIG_HOME" || fail "the profile does not point at the user's copies"

# A second start hands its file over and ends at once.
timeout 20 "$prefix/bin/dov" --open "$data/ﾏｽﾀｰ.mst" || fail "the second start did not hand its file over"
kill -0 "$pid" 2>/dev/null || fail "the first program ended"
echo "installed program found its data"
