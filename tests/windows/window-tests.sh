# Sourced by run-tests: the real pbroj.exe from the zip, unpacked into a
# folder whose path has spaces and non-ASCII letters, on a Wine prefix with
# nothing installed: its window, a lookup and a sort from xdotool checked on
# screenshots against the Linux build's, a close request, a maximised start,
# a missing DLL, a missing platform plugin, and the crash-report tool
# started by hand.
new_prefix clean
export WINEPREFIX=$prefix
place="$tmp/Pošta Srbije čćšž đ"
mkdir -p "$place"
(cd "$place" && unzip -q "$build/pbroj-windows-x64.zip")
folder=$place/pbroj
listing() { (cd "$place" && find . -printf '%p %s %T@\n' | sort); }
before=$(listing)

# shot_changed PREVIOUS FILE: a screenshot into FILE once it differs from
# PREVIOUS, within 15 seconds.
shot_changed() {
  local tries=0
  while [ $tries -lt 75 ]; do
    "$probe" shot "$title" "$2" && ! cmp -s "$1" "$2" && return 0
    tries=$((tries + 1))
    sleep 0.2
  done
  return 1
}

# The selected row's band on a screenshot, after each step of the same
# xdotool script: the Linux build's are the reference.
drive() {
  local label=$1 window
  window=$(xdotool search --name "^$title\$" | head -1)
  xdotool windowfocus --sync "$window" 2>/dev/null
  # The first shot once the window is drawn: more than one band of colour.
  local tries=0
  while [ $tries -lt 75 ]; do
    "$probe" shot "$title" "$tmp/$label-0.png" &&
      [ "$("$shot_rows" "$tmp/$label-0.png" | wc -l)" -gt 1 ] && break
    tries=$((tries + 1))
    sleep 0.2
  done
  xdotool type --delay 100 "nov"
  shot_changed "$tmp/$label-0.png" "$tmp/$label-1.png" || echo "no change after typing" >&2
  # A click on the header of the column "Mesto" sorts by place.
  xdotool mousemove --window "$window" 200 64 click 1
  shot_changed "$tmp/$label-1.png" "$tmp/$label-2.png" || echo "no change after the click" >&2
  # The bands' places and sizes; their colour is the platform's.
  for step in 0 1 2; do
    echo "$step: $("$shot_rows" "$tmp/$label-$step.png" | cut -d' ' -f1-2 | tr '\n' ' ')"
  done
}

# The program file: a GUI program (no console window) with the group icon
# QEL1 (resource type 14) as its icon.
headers=$(x86_64-w64-mingw32-objdump -p "$folder/pbroj.exe")
grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" && pass "pbroj.exe: Windows GUI subsystem" ||
  fail "pbroj.exe is no GUI program"
sed -n '/Entry: ID: 0x00000e/,/Leaf/p' <<<"$headers" | grep -q 'name: .*QEL1,' &&
  pass "pbroj.exe: its icon is the resource QEL1" || fail "pbroj.exe has no icon QEL1"

# The window: title, client area, centred on the 1280x1024 screen.
start_pbroj wine "$folder/pbroj.exe"
if [ -z "$geometry" ]; then
  fail "pbroj.exe: no window titled '$title'"; cat "$tmp/pbroj.log"
else
  # Windows centres the whole window, whose title bar Wine draws inside the
  # X window's parent: the client area lies lower by half the title bar.
  top=$(echo "$geometry" | sed -n 's/^368,\([0-9]*\) 544x276$/\1/p')
  [ -n "$top" ] && [ "$top" -ge 374 ] && [ "$top" -le 394 ] &&
    pass "window: title, client area 544x276, centred ($geometry)" ||
    fail "window at $geometry, not 368,374..394 544x276"
  windows_rows=$(drive wine)
  stop_pbroj "close request"
  pass "close request: exit code 0"
fi

# The same steps with the Linux build.
"$host/app/pbroj" >"$tmp/linux.log" 2>&1 &
pid=$!
if "$probe" --wait 30 geometry "$title" >/dev/null; then
  linux_rows=$(drive linux)
  stop_pbroj "Linux build"
  echo "selected row, Linux: $linux_rows"
  echo "selected row, Wine:  $windows_rows"
  [ "$(echo "$windows_rows" | cut -d' ' -f2-)" != "" ] || fail "no selected row on the screenshots"
  [ "$linux_rows" = "$windows_rows" ] && pass "lookup and sort: screenshots show the same rows" ||
    fail "lookup and sort: the selected row differs from the Linux build's"
  [ "$(echo "$windows_rows" | sed -n 1p | cut -d' ' -f2-)" != \
    "$(echo "$windows_rows" | sed -n 2p | cut -d' ' -f2-)" ] ||
    fail "the lookup did not move the selection"
else
  fail "the Linux build showed no window"
fi

after=$(listing)
[ "$before" = "$after" ] && pass "nothing written by a run without failure" ||
  { fail "files were written:"; diff <(echo "$before") <(echo "$after"); }

# A start request to show maximised (the start-up information's show state).
# Wine leaves maximising to the window manager: openbox, ended by its PID.
openbox >/dev/null 2>&1 &
wm=$!
start_pbroj wine start /wait /max /unix "$folder/pbroj.exe"
for _ in $(seq 50); do
  case "$geometry" in 0,*" 1280x"* | "") break ;; esac
  sleep 0.2
  geometry=$("$probe" geometry "$title") || geometry=""
done
case "$geometry" in
  0,*" 1280x"*) pass "start /max: maximised ($geometry)" ;;
  *) fail "start /max: window at '$geometry', not maximised" ;;
esac
[ -n "$geometry" ] && stop_pbroj "maximised"
kill "$wm" && wait "$wm" 2>/dev/null
wm=""

# A DLL missing from the folder: the loader's message, no hang.
broken=$tmp/broken
cp -r "$folder" "$broken"
rm "$broken/Qt6Widgets.dll"
WINEDEBUG=err+module wine "$broken/pbroj.exe" >"$tmp/broken.log" 2>&1 &
wait_exit $! 60
code=$?
if [ "$code" -eq 124 ]; then
  fail "missing DLL: still running after 60 s"
elif [ "$code" -eq 0 ] || ! grep -q 'Qt6Widgets.dll' "$tmp/broken.log"; then
  fail "missing DLL: exit code $code, message: $(head -3 "$tmp/broken.log")"
else
  pass "missing DLL: exit code $code, $(grep -m1 'Qt6Widgets.dll' "$tmp/broken.log")"
fi

# native_box LOG TITLE: waits up to 60 s for a window titled TITLE, then
# prints the texts of the message boxes Wine's trace of them in LOG shows
# (one per line, as Wine quotes them) and confirms the box with its one
# button; fails when none comes.
native_box() {
  local window
  "$probe" --wait 60 geometry "$2" >/dev/null || return 1
  window=$(xdotool search --name "^$2\$" | head -1)
  [ -n "$window" ] || return 1
  # A box's window names its text nowhere X could read it; Wine's trace does.
  sed -n 's/.*trace:msgbox:MSGBOX_OnInit //p' "$1" | tr -d '\r'
  xdotool windowfocus --sync "$window" key --window "$window" Return 2>/dev/null
}

# The platform plugin missing from the folder: the report "Initialization
# errors" in Error.txt and in the "Error" box, before Qt could show its own
# English box titled "pbroj"; exit code 1.
plugin=$tmp/no-plugin
cp -r "$folder" "$plugin"
rm "$plugin/platforms/qwindows.dll"
WINEDEBUG=trace+msgbox wine "$plugin/pbroj.exe" >"$tmp/no-plugin.log" 2>&1 &
pid=$!
texts=$(native_box "$tmp/no-plugin.log" Error)
shown=$?
qt_box=$("$probe" geometry pbroj 2>/dev/null)
wait_exit "$pid" 60
code=$?
report=$(od -An -c "$plugin/Error.txt" 2>/dev/null | tr -s ' ' | paste -sd' ')
problems=""
[ "$shown" -eq 0 ] || problems+=" (no box titled Error)"
grep -q 'Initialization errors' <<<"$texts" || problems+=" (the box says: '$texts')"
[ -z "$qt_box" ] || problems+=" (Qt's box 'pbroj' is up too)"
grep -q 'platform plugin' <<<"$texts" && problems+=" (Qt's box came first)"
[ "$(cat "$plugin/Error.txt" 2>/dev/null)" = "$(printf '\r\n\r\nInitialization errors\r\n')" ] ||
  problems+=" (Error.txt:$report)"
[ "$code" -eq 1 ] || problems+=" (exit code $code)"
[ -z "$problems" ] && pass "platform plugin missing: \"Error\" box with Initialization errors, Error.txt, exit code 1" ||
  { fail "platform plugin missing:$problems"; cat "$tmp/no-plugin.log" | grep -v trace: | head -20; }

# The crash-report tool started by hand, as from Explorer: a box that says
# what it is for, then exit code 2.
WINEDEBUG=trace+msgbox wine "$folder/pbroj-crash-report.exe" >"$tmp/by-hand.log" 2>&1 &
pid=$!
texts=$(native_box "$tmp/by-hand.log" pbroj-crash-report)
shown=$?
wait_exit "$pid" 60
code=$?
[ "$shown" -eq 0 ] && grep -q 'izvestaj o padu' <<<"$texts" && [ "$code" -eq 2 ] &&
  pass "pbroj-crash-report.exe by hand: explains itself in a box, exit code 2" ||
  fail "pbroj-crash-report.exe by hand: box $shown ('$texts'), exit code $code"
unset WINEPREFIX
