#!/bin/bash
# Runs a test program on a real X server (Xvfb, 1280x1024) under a window manager (openbox), so
# that windows are framed as on the store's computers. Exits 77 (skipped) where one of them, or
# xprop, is missing; fails with its own words where the server or the manager never comes up.
# Usage: under-window-manager.sh PROGRAM [ARGS...]
command -v Xvfb >/dev/null && command -v openbox >/dev/null && command -v xprop >/dev/null || exit 77
# On a loaded machine either may take long to come up: wait for each as long as this, not a guess.
limit=${UNDER_WM_WAIT:-120}
work=$(mktemp -d)
trap 'kill "$wp" "$xp" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
# Xvfb picks a free display itself and writes its number once it accepts clients, so parallel
# runs never race for one.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xp=$!
d=""
for _ in $(seq $((limit * 10))); do
  d=$(tr -dc 0-9 <"$work/display")
  [ -n "$d" ] && break
  kill -0 "$xp" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$d" ]; then
  echo "under-window-manager: Xvfb did not start within ${limit} s:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$d"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wp=$!
# the manager is ready once the window it names on the root window exists and names it back
ready=""
for _ in $(seq $((limit * 10))); do
  id=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -o '0x[0-9a-f]*')
  if [ -n "$id" ] && xprop -id "$id" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "$id"; then
    ready=1
    break
  fi
  kill -0 "$wp" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$ready" ]; then
  echo "under-window-manager: the window manager openbox did not come up within ${limit} s:" >&2
  cat "$work/openbox.log" >&2
  exit 1
fi
QT_QPA_PLATFORM=xcb "$@"
