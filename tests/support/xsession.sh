# The session the end-to-end scripts run the real program in, sourced by
# each of them: its own folders for everything the program keeps, a wait
# for a condition, and an X server of its own. A script defines fail (its
# own words) and stops xvfb_pid when it ends.

# Every folder the program writes to, under the script's output folder, so
# that a run never reads or changes the user's own.
session_folders() {  # out
  export XDG_RUNTIME_DIR="$1/runtime"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  export XDG_CONFIG_HOME="$1/config"
  mkdir -p "$XDG_CONFIG_HOME"
  # The program's own state (the journal, the store of data files' extras,
  # finished games) and its cache (the pool of ready puzzles).
  export XDG_STATE_HOME="$1/state"
  export XDG_CACHE_HOME="$1/cache"
}

# Waits until a command succeeds, up to timeout_s seconds (set by the
# script), looking again every tenth of a second.
waitfor() {
  local deadline=$(($(date +%s) + timeout_s))
  while :; do
    if "$@" >/dev/null 2>&1; then return 0; fi
    [ "$(date +%s)" -ge "$deadline" ] && return 1
    sleep 0.1
  done
}

# Starts Xvfb on the first free display number from first to last (its pid
# in xvfb_pid, DISPLAY exported) and waits until it answers. -noreset: by
# default the server resets when its last client leaves, and a client that
# connects during that reset (the program, right after the probe) is
# refused.
start_xvfb() {  # first last log
  local n display=
  for n in $(seq "$1" "$2"); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
      display=":$n"
      break
    fi
  done
  [ -n "$display" ] || fail "no free display number"
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$3" 2>&1 &
  xvfb_pid=$!
  export DISPLAY=$display
  local deadline=$(($(date +%s) + timeout_s))
  until xdpyinfo >/dev/null 2>&1; do
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start"
    [ "$(date +%s)" -ge "$deadline" ] && fail "Xvfb did not answer"
    sleep 0.1
  done
}
