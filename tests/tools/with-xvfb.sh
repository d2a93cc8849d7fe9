#!/usr/bin/env bash
# Runs a command with DISPLAY set to a private Xvfb (1280x1024, 24 bits,
# 96 dpi, no window manager) and stops the server afterwards. The command's
# exit code is this script's. Xvfb picks a free display number itself, so
# several of these may run at once.
set -u
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset \
  3>"$fifo" >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null; rm -f "$fifo"' EXIT
read -r -t 20 display <"$fifo" || { echo "with-xvfb: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  # Qt wants a private runtime folder; a root session on a build machine has none.
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
  trap 'kill $server 2>/dev/null; wait $server 2>/dev/null; rm -rf "$fifo" "$XDG_RUNTIME_DIR"' EXIT
fi
"$@"
