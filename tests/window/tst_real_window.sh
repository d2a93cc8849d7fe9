#!/usr/bin/env bash
# The real program on an X server: the window's title, client size, centred
# place and icon; a close request ends it with exit code 0 and nothing
# written; command-line arguments change nothing. Without a window manager
# the client area is the whole window. With one (--window-manager, run under
# with-openbox.sh) the frame around it is centred by its outer size from the
# first moment it is seen, and the window maximises and restores.
# Usage: tst_real_window.sh [--window-manager] PBROJ CLOSE_WINDOW WINDOW_PROBE MAXIMIZE_WINDOW
# (run under with-xvfb.sh, and under with-openbox.sh too for --window-manager)
set -u
managed=
if [ "${1:-}" = "--window-manager" ]; then
  managed=yes
  shift
fi
pbroj=$1
close_window=$2
probe=$3
maximize=$4
title="Kodavir - Brelkom - Varnok"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Waits up to 10 seconds for the window's client geometry to match a pattern.
wait_geometry() {
  local pattern=$1 deadline=$((SECONDS + 10)) geometry
  while geometry=$("$probe" geometry "$title"); [[ ! $geometry =~ $pattern ]]; do
    [ "$SECONDS" -lt "$deadline" ] || { echo "$geometry"; return 1; }
    sleep 0.05
  done
  echo "$geometry"
}

# The frame "X,Y WxH" must be wider and higher than the client area and
# centred on the 1280x1024 screen by its outer size, each edge at least 0.
check_frame() {
  local label=$1 frame=$2 x y w h
  IFS=', x' read -r x y w h <<<"$frame"
  [ "$w" -gt 544 ] && [ "$h" -gt 276 ] || fail "$label: no frame around the window: $frame"
  local left=$(((1280 - w) / 2)) top=$(((1024 - h) / 2))
  [ "$left" -ge 0 ] || left=0
  [ "$top" -ge 0 ] || top=0
  [ "$x,$y" = "$left,$top" ] || fail "$label: frame $frame, not centred at $left,$top"
}

maximize_and_restore() {
  local label=$1 geometry frame
  "$maximize" "$title" || { fail "$label: maximise request not delivered"; return; }
  geometry=$(wait_geometry '^[0-9]+,[0-9]+ (1[0-9]{3}|[6-9][0-9]{2})x[0-9]{3,4}$') ||
    fail "$label: not maximised: $geometry"
  frame=$("$probe" frame "$title")
  [[ $frame =~ ^0,0\ 1280x ]] || fail "$label: maximised frame $frame does not span the screen"
  local maximized=$geometry
  "$maximize" --restore "$title" || { fail "$label: restore request not delivered"; return; }
  geometry=$(wait_geometry ' 544x276$') || fail "$label: not restored: $geometry"
  frame=$("$probe" frame "$title")
  check_frame "$label, restored" "$frame"
  echo "ok: $label maximised ($maximized) and restored ($geometry, frame $frame)"
}

work=$(mktemp -d)
log=$(mktemp)
trap 'rm -rf "$work" "$log"' EXIT
mkdir -p "$work/bin" "$work/home"
cp "$pbroj" "$(dirname "$pbroj")/pbroj-reporter" "$work/bin/"
export HOME="$work/home"
listing() { (cd "$work" && find . -printf '%p %s %T@\n' | sort); }
before=$(listing)

run_once() {
  local label=$1
  shift
  "$work/bin/pbroj" "$@" >"$log" 2>&1 &
  local pid=$!
  local geometry
  geometry=$("$probe" geometry "$title")
  if [ -z "$geometry" ]; then
    fail "$label: no window appeared"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return
  fi
  local frame
  frame=$("$probe" frame "$title")
  if [ -z "$managed" ]; then
    # 1280x1024 screen, no frame: centred at ((1280 - 544) / 2, (1024 - 276) / 2)
    [ "$geometry" = "368,374 544x276" ] || fail "$label: window at $geometry, not 368,374 544x276"
    [ "$frame" = "$geometry" ] || fail "$label: a frame $frame without a window manager"
  else
    [[ $geometry =~ \ 544x276$ ]] || fail "$label: client area $geometry, not 544x276"
    check_frame "$label" "$frame"
    [ "$label" = "no arguments" ] && maximize_and_restore "$label"
  fi
  local icon
  icon=$("$probe" icon "$title")
  [ "$icon" = "32x32" ] || fail "$label: icon '$icon', not 32x32"

  "$close_window" "$title" || fail "$label: close request not delivered"
  local code=0
  timeout 20 tail --pid="$pid" -f /dev/null || { fail "$label: still running after close"; kill "$pid"; }
  wait "$pid"
  code=$?
  [ "$code" -eq 0 ] || { fail "$label: exit code $code"; cat "$log"; }
  echo "ok: $label ($geometry, frame $frame)"
}

run_once "no arguments"
run_once "Qt's own options" -platform offscreen -style windows -geometry 10x10+0+0 -reverse -display :99
run_once "help and version" --help --version -h
run_once "odd bytes" $'\xff\xfe' '' "$(head -c 5000 /dev/zero | tr '\0' x)"
run_once "files that do not exist" /nonexistent/Error.txt ../../etc/passwd

after=$(listing)
[ "$before" = "$after" ] || { fail "files were written:"; diff <(echo "$before") <(echo "$after"); }
[ -e "$work/bin/Error.txt" ] && fail "Error.txt was written"

echo "$failures failed"
[ "$failures" -eq 0 ]
