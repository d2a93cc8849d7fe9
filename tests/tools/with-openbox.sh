#!/usr/bin/env bash
# Runs a command under the openbox window manager on the X display in
# DISPLAY (run it under with-xvfb.sh) and stops openbox by its PID
# afterwards. openbox keeps its settings and cache in a folder of its own,
# removed at the end. The command's exit code is this script's.
# Usage: with-openbox.sh WINDOW_PROBE COMMAND [ARGUMENTS...]
set -u
probe=$1
shift
[ -n "${DISPLAY:-}" ] || { echo "with-openbox: no DISPLAY" >&2; exit 1; }
home=$(mktemp -d)
HOME=$home XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache XDG_DATA_HOME=$home/data \
  openbox --sm-disable >"$home/log" 2>&1 &
manager=$!
trap 'kill $manager 2>/dev/null; wait $manager 2>/dev/null; rm -rf "$home"' EXIT
if ! "$probe" --wait 20 wm >/dev/null; then
  echo "with-openbox: openbox did not start" >&2
  cat "$home/log" >&2
  exit 1
fi
"$@"
