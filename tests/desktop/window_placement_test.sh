#!/usr/bin/env bash
# The main window under a window manager (openbox on an Xvfb screen of its own):
# a first start opens maximised with its frame, title bar included, on the screen;
# closing stores the normal placement and the maximised state and the next start
# brings both back; a placement lying off every screen comes back onto the screen.
# Skipped (77) without Xvfb, openbox, wmctrl and the X utilities.
#   window_placement_test.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)
for tool in Xvfb openbox wmctrl xprop xwininfo flock; do
  command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
done
tmp=$(mktemp -d)
xvfb= wm= pid=
stop() {  # stops the process whose id is in the named variable
  local p=${!1}
  if [ -n "$p" ]; then
    kill "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
  fi
  printf -v "$1" '%s' ''
}
cleanup() {
  stop pid
  stop wm
  stop xvfb
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -s "$tmp/dov.log" ] && tail -20 "$tmp/dov.log" >&2
  exit 1
}
# shellcheck source=x_screen.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_screen.sh"

export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data XDG_RUNTIME_DIR=$tmp/run TMPDIR=$tmp/run
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
mkdir -p "$HOME" "$TMPDIR"
chmod 700 "$TMPDIR"
profile=$XDG_CONFIG_HOME/Ruvo/dov.conf

# A screen of the given size, with openbox managing it.
screen() {
  stop pid
  stop wm
  stop xvfb
  width=${1%x*} height=${1#*x}
  start_x_screen "$1"
}

# Runs a command until it succeeds, for a minute at the most; false if it never did.
within() {
  for _ in $(seq 1 300); do
    "$@" && return 0
    sleep 0.2
  done
  return 1
}

# Starts the program and waits for its main window, settled in place: win is its id.
start() {
  (cd "$tmp" && QT_QPA_PLATFORM=xcb exec "$build/dov") >"$tmp/dov.log" 2>&1 &
  pid=$!
  win=
  within has_window || fail "no main window"
  settle
}
has_window() {
  kill -0 "$pid" 2>/dev/null || fail "the program ended"
  win=$(wmctrl -lp | awk -v p="$pid" '$3 == p { print $1; exit }')
  [ -n "$win" ]
}

# Waits until the window's frame is drawn and its place has not changed for a while.
settle() {
  local last= now same=0
  for _ in $(seq 1 300); do
    sleep 0.2
    now="$(client) $(xprop -id "$win" _NET_FRAME_EXTENTS _NET_WM_STATE 2>/dev/null)"
    if [ "$now" = "$last" ] && [[ $now == *"_NET_FRAME_EXTENTS(CARDINAL)"* ]]; then
      same=$((same + 1))
      [ "$same" -ge 3 ] && return 0
    else
      same=0
    fi
    last=$now
  done
  fail "the window did not settle"
}

# The client area on the screen: x y width height.
client() {
  xwininfo -id "$win" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
                             /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print x, y, w, h }'
}
client_is() { [ "$(client)" = "$1" ]; }
client_is_not() { [ "$(client)" != "$1" ]; }

# The frame, title bar included, lies on the screen (frame: where it is).
frame_on_screen() {
  local x y w h l r t b
  read -r x y w h <<<"$(client)"
  IFS=', ' read -r l r t b <<<"$(xprop -id "$win" _NET_FRAME_EXTENTS | sed 's/.*= //')"
  local fx=$((x - l)) fy=$((y - t)) fw=$((w + l + r)) fh=$((h + t + b))
  frame="$fx,$fy ${fw}x$fh (title bar $t high)"
  [ "$t" -gt 0 ] && [ "$fx" -ge 0 ] && [ "$fy" -ge 0 ] && [ $((fx + fw)) -le "$width" ] &&
    [ $((fy + fh)) -le "$height" ]
}
expect_frame_on_screen() {
  within frame_on_screen || fail "the frame $frame is off the ${width}x$height screen ($1)"
}

maximized() {
  local state
  state=$(xprop -id "$win" _NET_WM_STATE)
  [[ $state == *_NET_WM_STATE_MAXIMIZED_VERT* && $state == *_NET_WM_STATE_MAXIMIZED_HORZ* ]]
}
normal() { ! maximized; }

# Closes the window as its close box does; the program ends.
close() {
  wmctrl -i -c "$win"
  for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end on closing"
  wait "$pid" || fail "the program ended with an error"
  pid=
}

stored() { sed -n "s/^$1=//p" "$profile"; }
store() { sed -i "s/^$1=.*/$1=$2/" "$profile"; }
expect_stored() {
  local got
  got="$(stored WindowX) $(stored WindowY) $(stored WindowW) $(stored WindowH) $(stored WindowMaximized)"
  [ "$got" = "$1" ] || fail "stored placement '$got', not '$1' ($2)"
}

for size in 1366x768 1920x1080; do
  screen "$size"
  rm -rf "$XDG_CONFIG_HOME"

  # A first start: maximised, its frame on the screen.
  start
  within maximized || fail "a first start is not maximised on $size"
  expect_frame_on_screen "first start on $size"

  # Restored and moved by the user, then closed: the placement is stored.
  wmctrl -i -r "$win" -b remove,maximized_vert,maximized_horz
  within normal || fail "not restored"
  settle
  before=$(client)
  wmctrl -i -r "$win" -e 0,230,140,700,450
  within client_is_not "$before" || fail "not moved"
  settle
  normal || fail "maximised again"
  expect_frame_on_screen "moved on $size"
  placed=$(client)
  close
  expect_stored "$placed 0" "closed at a placement on $size"

  # It comes back; maximised and closed, the normal placement stays with the state.
  start
  normal || fail "a normal placement came back maximised on $size"
  within client_is "$placed" || fail "the placement came back at $(client), not $placed"
  expect_frame_on_screen "stored placement on $size"
  wmctrl -i -r "$win" -b add,maximized_vert,maximized_horz
  within maximized || fail "not maximised"
  settle
  close
  expect_stored "$placed 1" "closed maximised on $size"

  # Maximised again, and restored to the normal placement.
  start
  within maximized || fail "the maximised state did not come back on $size"
  expect_frame_on_screen "stored maximised on $size"
  wmctrl -i -r "$win" -b remove,maximized_vert,maximized_horz
  within client_is "$placed" || fail "restored to $(client), not $placed"
  close
done

# Placements off every screen of 1366x768 (stored on larger or other screens)
# come back onto it, shrunk where they are larger.
screen 1366x768
# x y width height, and whether it fits the screen as it is (the last, the client area
# the size of the screen, is what the program stored before it knew the frame).
for off in "1500 900 800 600 fits" "-2500 -40 700 500 fits" "1300 700 700 500 fits" "200 -300 1800 1200 larger" \
           "0 0 1366 768 larger"; do
  read -r x y w h fits <<<"$off"
  store WindowX "$x"; store WindowY "$y"; store WindowW "$w"; store WindowH "$h"; store WindowMaximized 0
  start
  normal || fail "the placement $off came back maximised"
  expect_frame_on_screen "stored $off"
  settle
  read -r _ _ cw ch <<<"$(client)"
  if [ "$fits" = fits ]; then
    [ "$cw $ch" = "$w $h" ] || fail "the placement $off came back at ${cw}x$ch"
  else
    [ "$cw" -lt "$w" ] && [ "$ch" -lt "$h" ] || fail "the placement $off came back at ${cw}x$ch"
  fi
  close
done
echo "the main window's frame stays on the screen and its placement comes back"
