# Sourced by the desktop tests: a screen of their own (Xvfb) with openbox on it.
# Tests started together must not probe the same display numbers at once (one
# server's probe can take another's socket), so each run claims a number under a
# lock it holds until it ends, and its servers listen on that number alone.
# The caller defines fail() and keeps $tmp.

x_screen_display=
# Claims a display number no other run holds and no server uses.
claim_display() {
  local n
  for n in $(seq 90 600); do
    exec {x_screen_lock}>"/tmp/.dov-x11-$n.lock"
    if flock -n "$x_screen_lock"; then
      if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
        x_screen_display=$n
        return 0
      fi
    fi
    exec {x_screen_lock}>&-
  done
  fail "no free display number"
}

# Starts Xvfb at the size given (WxH) on the claimed number and openbox on it,
# each waited for until it answers: xvfb and wm are their process ids, wm also in
# DOV_TEST_WINDOW_MANAGER_PID for the tests. The server runs with -noreset:
# without it, it resets whenever its last client leaves (the probe's own
# disconnect), and a client connecting during the reset is refused.
start_x_screen() {
  [ -n "$x_screen_display" ] || claim_display
  export DISPLAY=:$x_screen_display
  Xvfb "$DISPLAY" -screen 0 "${1}x24" -nolisten tcp -noreset 2>"$tmp/xvfb.log" &
  xvfb=$!
  local up=
  for _ in $(seq 1 600); do
    if xprop -root >/dev/null 2>&1; then up=1; break; fi
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$up" ] || fail "Xvfb did not start on $DISPLAY: $(cat "$tmp/xvfb.log")"
  openbox >"$tmp/openbox.log" 2>&1 &
  wm=$!
  # A test may hold the window manager up as a loaded machine does (stopped).
  export DOV_TEST_WINDOW_MANAGER_PID=$wm
  for _ in $(seq 1 600); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    kill -0 "$wm" 2>/dev/null || break
    sleep 0.1
  done
  local alive="Xvfb $xvfb running on $DISPLAY"
  kill -0 "$xvfb" 2>/dev/null || alive="Xvfb $xvfb gone"
  fail "openbox did not start: $(cat "$tmp/openbox.log") ($alive; its log: $(cat "$tmp/xvfb.log"))"
}
