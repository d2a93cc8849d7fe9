#!/usr/bin/env bash
# The real program on an X server without a window manager: the window's
# title, client size, centred place and icon; a close request ends it with
# exit code 0 and nothing written; command-line arguments change nothing.
# Usage: tst_real_window.sh PBROJ CLOSE_WINDOW WINDOW_PROBE (run under with-xvfb.sh)
set -u
pbroj=$1
close_window=$2
probe=$3
title="Kodavir - Brelkom - Varnok"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

work=$(mktemp -d)
log=$(mktemp)
trap 'rm -rf "$work" "$log"' EXIT
mkdir -p "$work/bin" "$work/home"
cp "$pbroj" "$work/bin/pbroj"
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
  # 1280x1024 screen, no frame: centred at ((1280 - 544) / 2, (1024 - 276) / 2)
  [ "$geometry" = "368,374 544x276" ] || fail "$label: window at $geometry, not 368,374 544x276"
  local icon
  icon=$("$probe" icon "$title")
  [ "$icon" = "32x32" ] || fail "$label: icon '$icon', not 32x32"

  "$close_window" "$title" || fail "$label: close request not delivered"
  local code=0
  timeout 20 tail --pid="$pid" -f /dev/null || { fail "$label: still running after close"; kill "$pid"; }
  wait "$pid"
  code=$?
  [ "$code" -eq 0 ] || { fail "$label: exit code $code"; cat "$log"; }
  echo "ok: $label"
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
