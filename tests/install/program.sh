# Starting the installed program in the install tests (sourced; fail must be set).

# Waits until the program started as pid takes open requests, its socket in the
# folder run: by then it has made the user's copies and written its profile.
wait_listening() {
  local pid=$1 run=$2 log=$3
  for _ in $(seq 1 600); do
    compgen -G "$run/dov-open-*" >/dev/null && return 0
    kill -0 "$pid" 2>/dev/null || { cat "$log" >&2; fail "the program ended"; }
    sleep 0.1
  done
  fail "the program does not take open requests"
}
