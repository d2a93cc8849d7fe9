#!/usr/bin/env bash
# tst_failure_under_wait_message.sh PROGRAM WINDOW_PROBE TOOL (under with-xvfb.sh)
#
# A failure inside the sort of a header click, with the real wait message
# and the real report box, answered by real input from xdotool: the box
# takes Enter and a click on its OK button, also while the wait message is
# still up (memory exhausted inside the sort, reported piece by piece), and
# the program then ends with exit code 1. PROGRAM is the test build whose
# column sort fails (sort_failure_seam.cpp), TOOL a test build of the
# crash-report tool, whose boxes (those of exhausted memory, shown by the
# program's reporter) say where they are as the program's do.
set -u
program=${1:?usage: tst_failure_under_wait_message.sh PROGRAM WINDOW_PROBE}
probe=${2:?usage: tst_failure_under_wait_message.sh PROGRAM WINDOW_PROBE TOOL}
tool=${3:?usage: tst_failure_under_wait_message.sh PROGRAM WINDOW_PROBE TOOL}
title="Kodavir - Brelkom - Varnok"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Waits up to 10 s for the N-th box line in LOG; prints it.
box_line() {
  local log=$1 n=$2 line=""
  for ((tries = 0; tries < 200; ++tries)); do
    line=$(grep '^BOX ' "$log" | sed -n "${n}p")
    [ -n "$line" ] && { echo "$line"; return 0; }
    sleep 0.05
  done
  return 1
}

# run_case LABEL MODE ANSWER BOXES TEXT WINDOWS: one run; ANSWER is enter
# or click; BOXES the number of boxes to answer; TEXT what Error.txt holds;
# WINDOWS the other windows on the screen while the first box is up.
run_case() {
  local label=$1 mode=$2 answer=$3 boxes=$4 text=$5 windows=$6
  local work before=$failures
  work=$(mktemp -d)
  cp "$program" "$work/pbroj"
  cp "$tool" "$work/pbroj-crash-report"
  cp "$(dirname "$program")/pbroj-reporter" "$work/pbroj-reporter"
  PBROJ_TEST_FAIL=$mode "$work/pbroj" >"$work/log" 2>&1 &
  local pid=$!
  local geometry
  geometry=$("$probe" geometry "$title")
  if [ -z "$geometry" ]; then
    fail "$label: no main window"
    kill "$pid"; wait "$pid"; rm -rf "$work"; return
  fi
  local x=${geometry%%,*} rest=${geometry#*,}
  local y=${rest%% *}
  # The header section "Mesto": the list at 8,56, its first column 100 wide.
  xdotool mousemove $((x + 200)) $((y + 64)) click 1
  local n line box_windows=""
  for ((n = 1; n <= boxes; ++n)); do
    if ! line=$(box_line "$work/log" "$n"); then
      fail "$label: box $n did not appear"
      break
    fi
    if [ "$n" = 1 ]; then
      box_windows=$(sed 's/.* windows=//' <<<"$line")
      # The boxes of another process: the program's own windows stay up.
      [ -n "$(xdotool search --onlyvisible --name "^$title\$")" ] ||
        fail "$label: the main window is gone under the first box"
    fi
    if [ "$answer" = click ]; then
      local ok=${line#* ok=}
      ok=${ok%% *}
      xdotool mousemove "${ok%,*}" "${ok#*,}" click 1
    else
      local box
      box=$(xdotool search --sync --onlyvisible --name '^Error$' | tail -n 1)
      xdotool windowfocus --sync "$box" key Return
    fi
  done
  if timeout 20 tail --pid="$pid" -f /dev/null; then
    wait "$pid"
    local code=$?
    [ "$code" -eq 1 ] || fail "$label: exit code $code, not 1"
  else
    fail "$label: still running after its boxes were answered"
    kill -9 "$pid"; wait "$pid"
  fi
  local seen
  seen=$(grep -c '^BOX ' "$work/log")
  [ "$seen" -eq "$boxes" ] || fail "$label: $seen boxes, not $boxes"
  [ "$box_windows" = "$windows" ] || fail "$label: windows '$box_windows' beside the box, not '$windows'"
  grep -q "$text" "$work/Error.txt" 2>/dev/null || fail "$label: Error.txt lacks '$text'"
  [ "$failures" -eq "$before" ] && echo "ok: $label"
  rm -rf "$work"
}

# Thrown: the message releases the input on the way out and stays up under
# the report box, which the run ends with.
run_case "thrown, Enter" throw enter 1 "std::runtime_error: sort" fQEL,waitMessage
run_case "thrown, a click on OK" throw click 1 "std::runtime_error: sort" fQEL,waitMessage
# Unrecoverable: every piece of the report in a box of its own, shown by
# the reporter's tool over the program's windows, which stay up until the
# program ends; the tool has no other window.
run_case "memory exhausted, Enter" memory enter 10 "Error no recuperable" ""
run_case "memory exhausted, clicks on OK" memory click 10 "Error no recuperable" ""
[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
