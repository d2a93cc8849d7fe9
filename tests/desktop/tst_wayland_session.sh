#!/usr/bin/env bash
# The program in a Wayland session, on a private weston (headless backend)
# with XWayland, started here and stopped by its PID: with XWayland there it
# runs as an X client, so that it can place its windows; asked for the
# Wayland platform, or with no XWayland (DISPLAY unset), it runs as a
# Wayland client and opens its main window there.
# Usage: tst_wayland_session.sh PBROJ WINDOW_PROBE CLOSE_WINDOW
set -u
pbroj=$1
probe=$2
close_window=$3
title="Kodavir - Brelkom - Varnok"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

work=$(mktemp -d)
mkdir -m 700 "$work/runtime" "$work/home"
export XDG_RUNTIME_DIR=$work/runtime HOME=$work/home
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
export XDG_SESSION_TYPE=wayland  # which makes Qt prefer its Wayland platform
socket=pbroj-test
weston --no-config --backend=headless-backend.so --socket=$socket --xwayland \
  --width=1280 --height=1024 --idle-time=0 --log="$work/weston.log" >/dev/null 2>&1 &
compositor=$!
trap 'kill $compositor 2>/dev/null; wait $compositor 2>/dev/null; rm -rf "$work"' EXIT

# Weston names the X display it listens on for XWayland in its log.
deadline=$((SECONDS + 20))
display=
until [ -n "$display" ] && [ -S "$XDG_RUNTIME_DIR/$socket" ]; do
  [ "$SECONDS" -lt "$deadline" ] || { echo "weston did not start"; cat "$work/weston.log"; exit 1; }
  kill -0 $compositor 2>/dev/null || { echo "weston ended"; cat "$work/weston.log"; exit 1; }
  display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log" 2>/dev/null)
  sleep 0.05
done
echo "weston on $socket, XWayland on $display"

# With XWayland: an X client; the window is on the X display and closes there.
WAYLAND_DISPLAY=$socket DISPLAY=$display "$pbroj" >"$work/x.log" 2>&1 &
pid=$!
geometry=$(DISPLAY=$display "$probe" --wait 30 geometry "$title")
if [ -z "$geometry" ]; then
  fail "XWayland there: no X window"
  kill $pid
else
  [[ $geometry =~ \ 544x276$ ]] || fail "XWayland there: client area $geometry"
  DISPLAY=$display "$close_window" "$title" || fail "XWayland there: close not delivered"
fi
timeout 20 tail --pid=$pid -f /dev/null || { fail "XWayland there: still running"; kill $pid; }
wait $pid
code=$?
[ $code -eq 0 ] || { fail "XWayland there: exit code $code"; cat "$work/x.log"; }
[ "$failures" -eq 0 ] && echo "ok: XWayland there ($geometry)"

# A Wayland client: its toplevel gets the program's title over the protocol.
native() {
  local label=$1
  shift
  env "$@" WAYLAND_DISPLAY=$socket WAYLAND_DEBUG=client "$pbroj" >"$work/w.log" 2>&1 &
  local pid=$! deadline=$((SECONDS + 30))
  until grep -q "xdg_toplevel[@#][0-9]*\.set_title(\"$title\")" "$work/w.log"; do
    if [ "$SECONDS" -ge "$deadline" ] || ! kill -0 $pid 2>/dev/null; then
      fail "$label: no Wayland toplevel titled \"$title\""
      tail -5 "$work/w.log"
      break
    fi
    sleep 0.05
  done
  grep -q "xdg_toplevel[@#][0-9]*\.set_title(\"$title\")" "$work/w.log" && echo "ok: $label"
  kill $pid 2>/dev/null
  wait $pid 2>/dev/null
}
native "no XWayland" -u DISPLAY
native "Wayland platform named" DISPLAY=$display QT_QPA_PLATFORM=wayland

echo "$failures failed"
[ "$failures" -eq 0 ]
