#!/bin/bash
# Runs a test program on a real X server (Xvfb, 1280x1024) under a window manager (openbox), so
# that windows are framed as on the store's computers. Exits 77 (skipped) where one of them, or
# xprop, is missing.
# Usage: under-window-manager.sh PROGRAM [ARGS...]
command -v Xvfb >/dev/null && command -v openbox >/dev/null && command -v xprop >/dev/null || exit 77
for n in $(seq 200 20 999); do
  d=$((n + RANDOM % 20)); [ -e "/tmp/.X$d-lock" ] || break
done
Xvfb ":$d" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 & xp=$!
trap 'kill "$wp" "$xp" 2>/dev/null; wait 2>/dev/null' EXIT
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$d" ] && break; sleep 0.1; done
DISPLAY=":$d" openbox --sm-disable >/dev/null 2>&1 & wp=$!
# the manager is ready once it names itself on the root window (slow on a loaded machine)
for _ in $(seq 100); do
  DISPLAY=":$d" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
DISPLAY=":$d" QT_QPA_PLATFORM=xcb "$@"
