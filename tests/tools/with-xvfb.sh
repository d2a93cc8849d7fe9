#!/usr/bin/env bash
# Runs a command with DISPLAY set to a private Xvfb (1280x1024, 24 bits,
# 96 dpi, no window manager) and stops the server afterwards. The command's
# exit code is this script's.
set -u
for n in $(seq 70 169); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=$n; break; }
done
: "${display:?no free X display number}"
Xvfb ":$display" -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null' EXIT
for _ in $(seq 1 100); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  sleep 0.05
done
export DISPLAY=":$display"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
"$@"
