#!/bin/bash
# Runs a test program on a real X server (Xvfb, 1280x1024) under a window manager (openbox), so
# that windows are framed as on the store's computers. Exits 77 (skipped) where one of them, or
# xprop, is missing; fails with its own words where the server or the manager never comes up.
# Safe to start many at once: each run gets a server of its own that answers.
# Usage: under-window-manager.sh PROGRAM [ARGS...]
command -v Xvfb >/dev/null && command -v openbox >/dev/null && command -v xprop >/dev/null || exit 77
command -v flock >/dev/null || exit 77
# On a loaded machine either may take long to come up: wait for each as long as this, not a guess.
limit=${UNDER_WM_WAIT:-120}
work=$(mktemp -d)
xp=""
wp=""
trap 'kill $wp $xp 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
# Servers start one at a time, machine-wide (their sockets and locks live in /tmp whatever TMPDIR
# says), each holding the turn until it answers a client: runs started together never race for a
# display number.
lock=/tmp/.under-window-manager.lock
[ -e "$lock" ] || (umask 022 && : >>"$lock") 2>/dev/null
if ! exec 4<"$lock"; then
  echo "under-window-manager: the lock $lock cannot be read" >&2
  exit 1
fi
if ! flock -w "$limit" 4; then
  echo "under-window-manager: no turn to start an X server within ${limit} s" >&2
  exit 1
fi

# True once the command after PID holds, asked every tenth of a second; false once PID has ended or
# the limit has passed.
poll_until() {
  local pid=$1
  shift
  for _ in $(seq $((limit * 10))); do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
display_written() { [ -n "$(tr -dc 0-9 <"$work/display")" ]; }
answers() { xprop -root >/dev/null 2>&1; }
# the manager is ready once the window it names on the root window exists and names it back
manager_ready() {
  local id
  id=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -o '0x[0-9a-f]*')
  [ -n "$id" ] && xprop -id "$id" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "$id"
}

# Starts Xvfb, which picks a free display and writes its number once it accepts clients; true
# once the display answers a client, with DISPLAY set. -noreset: by default the server resets
# when its last client leaves, as the probe below does, and a client that comes during the reset
# (the window manager) is turned away.
start_server() {
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 4<&- \
    >"$work/xvfb.log" 2>&1 &
  xp=$!
  poll_until "$xp" display_written || return 1
  export DISPLAY=":$(tr -dc 0-9 <"$work/display")"
  poll_until "$xp" answers
}

up=""
for attempt in 1 2 3; do
  if start_server; then
    up=1
    break
  fi
  echo "under-window-manager: the X server (attempt $attempt) did not answer:" >&2
  cat "$work/xvfb.log" >&2
  kill "$xp" 2>/dev/null
  wait "$xp" 2>/dev/null
  xp=""
done
flock -u 4
exec 4<&-
if [ -z "$up" ]; then
  echo "under-window-manager: no X server answered" >&2
  exit 1
fi

openbox --sm-disable >"$work/openbox.log" 2>&1 &
wp=$!
if ! poll_until "$wp" manager_ready; then
  echo "under-window-manager: the window manager openbox did not come up within ${limit} s:" >&2
  cat "$work/openbox.log" >&2
  exit 1
fi
QT_QPA_PLATFORM=xcb "$@"
