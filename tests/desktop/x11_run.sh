#!/usr/bin/env bash
# Runs Qt tests under X11 as a user's desktop has it: a screen of its own (Xvfb)
# with a window manager (openbox) activating the windows, the program on the
# xcb platform instead of offscreen. Any gtest binary, any filter:
#   x11_run.sh <test binary> <gtest filter> [more gtest arguments]
# Skipped (77) without Xvfb, openbox, xprop or xdotool (the tests click through
# the X server with it, as a user clicks).
set -euo pipefail
binary=$(realpath "$1")
filter=$2
shift 2
for tool in Xvfb openbox xprop xdotool flock; do
  command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
done
tmp=$(mktemp -d)
xvfb= wm=
cleanup() {
  for p in $wm $xvfb; do
    kill -CONT "$p" 2>/dev/null || true  # a window manager a test left stopped
    kill "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
  done
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# shellcheck source=x_screen.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_screen.sh"

export XDG_RUNTIME_DIR=$tmp/run
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
start_x_screen 1600x1000

export QT_QPA_PLATFORM=xcb
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
"$binary" --gtest_filter="$filter" "$@" || status=$?
exit "$status"
