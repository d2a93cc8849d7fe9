#!/usr/bin/env bash
# startup_memory.sh PBROJ METER_DIR [ROUNDS [TEXT_FLOOR [PLAIN_FORM]]]
#
# Launch to the end of the first paint, and the idle memory after it, of
# pbroj and of qt-minimal (an empty Qt window of the same size), on one
# private Xvfb, alternating the programs round by round (the order flips
# every round) after one warm-up round of each. With TEXT_FLOOR (the
# program pbroj_bench_text_floor: qt-minimal plus one label) that window
# takes part in every round as well; so does PLAIN_FORM (the program
# pbroj_bench_plain_form, the main window's form in plain Qt). In pbroj and
# in the plain form, after the idle wait, the header section "Mesto" is
# clicked CLICKS times (environment, default 4), each click timed to the
# end of the repaint. Prints the meter's "run ..." and "action ..." lines,
# labelled pbroj, qt-minimal, text-floor and plain-form, for
# pbroj_bench_summary.
#
# METER_DIR holds xfirstpaint and qt-minimal (built by the first-paint
# meter's build.sh). For pbroj the meter follows the window titled like the
# main window, not the first one mapped, which is the wait message; the
# paint end is the last damage in it before 200 ms without any.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
pbroj=${1:?usage: startup_memory.sh PBROJ METER_DIR [ROUNDS]}
meter=${2:?usage: startup_memory.sh PBROJ METER_DIR [ROUNDS]}
rounds=${3:-15}
floor=${4:-}
plain=${5:-}
clicks=${CLICKS:-4}
for tool in "$meter/xfirstpaint" "$meter/qt-minimal" "$pbroj" ${floor:+"$floor"} ${plain:+"$plain"}; do
  [ -x "$tool" ] || { echo "startup_memory.sh: $tool is missing" >&2; exit 1; }
done

measure() {  # LABEL WARM COMMAND: one run (or one warm-up run) of COMMAND
  local label=$1 warm=$2
  shift 2
  local runs=(-n 1)
  [ "$warm" = warm ] && runs=(-n 1 -W 1)
  local window=() actions=()
  [ "$label" = pbroj ] && window=(-t "Kodavir - Brelkom - Varnok")
  if [ "$label" = pbroj ] || [ "$label" = plain-form ]; then
    # The middle of the header section "Mesto" (list at 8,56, first column
    # 100 wide); every click sorts, the direction alternating.
    for ((click = 0; click < clicks; ++click)); do actions+=(-e click:200,64); done
  fi
  "$meter/xfirstpaint" "${runs[@]}" "${window[@]}" "${actions[@]}" -q 50 -Q 200 -w 500 -p 100 \
    -l "$label" -- "$@" |
    grep '^run \|^action ' | grep -v 'warm=1' || true
}

rounds_on_display() {
  measure pbroj warm "$pbroj" >/dev/null
  measure qt-minimal warm "$meter/qt-minimal" >/dev/null
  [ -n "$floor" ] && measure text-floor warm "$floor" >/dev/null
  [ -n "$plain" ] && measure plain-form warm "$plain" >/dev/null
  for ((round = 1; round <= rounds; ++round)); do
    if ((round % 2)); then
      measure pbroj - "$pbroj"
      [ -n "$plain" ] && measure plain-form - "$plain"
      measure qt-minimal - "$meter/qt-minimal"
      [ -n "$floor" ] && measure text-floor - "$floor"
    else
      [ -n "$floor" ] && measure text-floor - "$floor"
      [ -n "$plain" ] && measure plain-form - "$plain"
      measure qt-minimal - "$meter/qt-minimal"
      measure pbroj - "$pbroj"
    fi
  done
  return 0
}

# No program of the run has a session bus or may start one (every one
# refuses D-Bus's autolaunch), so that none pays for starting a
# dbus-daemon that pbroj never starts.
export DBUS_SESSION_BUS_ADDRESS=disabled:
export -f measure rounds_on_display
export meter pbroj rounds floor plain clicks
"$here/../tests/tools/with-xvfb.sh" bash -c rounds_on_display
