# Sourced by run-tests: failures and crashes of the Windows build under Wine,
# each in a program that fails on purpose with the program's own handler
# (tests/failure/failure_child.cpp), in a folder whose path has spaces and
# non-ASCII letters. Error.txt beside the executable must hold what the
# Linux build writes for the same failure, byte for byte, and the boxes must
# have the same titles, texts, icons and buttons.
new_prefix failures fonts
export WINEPREFIX=$prefix
linux_child=$host/tests/failure

linux_folder() {
  mkdir -p "$1"
  cp "$linux_child/failure_child" "$linux_child/pbroj-reporter" "$1/"
  cp "$linux_child/failure_crash_report" "$1/pbroj-crash-report"
}

# The boxes a run showed, from the box inspector's lines.
# (Wine's console turns each line feed into CR LF.)
boxes() { tr -d '\r' <"$1" | grep '^BOX' | sed 's/ windows=[^ ]*//'; }

for scenario in exception gui6001 record twice key header build memory segv fpe ill stack; do
  linux=$tmp/linux-$scenario
  windows="$tmp/Greške čćž/$scenario run"
  linux_folder "$linux"
  windows_folder "$windows"
  "$linux/failure_child" "$scenario" >"$linux/out" 2>&1 &
  wait_exit $! 60
  linux_code=$?
  wine "$windows/failure_child.exe" "$scenario" >"$windows/out" 2>&1 &
  wait_exit $! 120
  windows_code=$?
  problems=""
  [ "$windows_code" -eq 124 ] && problems+=" (still running after 120 s)"
  if [ ! -f "$linux/Error.txt" ]; then
    problems+=" (the Linux build wrote no Error.txt)"
  elif [ "$scenario" = record ]; then
    # std::stoi throws inside the C++ runtime's own DLL, where no throw can
    # be watched on Windows: the report has its first line, no call lines.
    [ "$(head -1 "$linux/Error.txt")" = "$(cat "$windows/Error.txt" 2>/dev/null)" ] ||
      problems+=" (Error.txt's first line differs)"
  elif ! cmp -s "$linux/Error.txt" "$windows/Error.txt"; then
    problems+=" (Error.txt differs)"
    echo "--- Error.txt, Linux:"; cat -A "$linux/Error.txt"
    echo "--- Error.txt, Wine:"; cat -A "$windows/Error.txt"
  fi
  [ "$scenario" = record ] || [ "$(boxes "$linux/out")" = "$(boxes "$windows/out")" ] ||
    problems+=" (boxes differ: $(boxes "$windows/out" | cut -c1-200))"
  case $scenario in
    segv | fpe | ill | stack) [ "$windows_code" -ne 0 ] || problems+=" (exit code 0)" ;;
    *) [ "$windows_code" -eq 1 ] || problems+=" (exit code $windows_code, not 1)" ;;
  esac
  if [ -z "$problems" ]; then
    what="Error.txt as on Linux"
    [ "$scenario" = record ] && what="Error.txt's first line as on Linux"
    pass "$scenario: $what ($(wc -c <"$windows/Error.txt") bytes)," \
      "$(boxes "$windows/out" | wc -l) boxes, exit code $windows_code"
  else
    fail "$scenario:$problems"
    echo "--- Linux ($linux_code):"; cat "$linux/out"
    echo "--- Wine ($windows_code):"; cat "$windows/out"
  fi
done

# A crash where the tool beside the executable cannot be started: it is
# missing, or the folder's path is longer than 260 characters (MAX_PATH),
# which CreateProcess cannot take. The report is as whole, and its boxes as
# those, of the Linux build's crash above.
linux=$tmp/linux-segv
long_folder=$tmp/$(printf 'l%.0s' {1..130})/$(printf 'p%.0s' {1..130})/segv
for variant in "tool missing" "path longer than 260 characters"; do
  case $variant in
    "tool missing")
      windows="$tmp/Greške čćž/segv without its tool"
      windows_folder "$windows"
      rm "$windows/pbroj-crash-report.exe"
      ;;
    *) windows=$long_folder; windows_folder "$windows" ;;
  esac
  wine "$windows/failure_child.exe" segv >"$windows/out" 2>&1 &
  wait_exit $! 120
  windows_code=$?
  problems=""
  [ "$variant" = "tool missing" ] || [ "${#windows}" -gt 260 ] ||
    problems+=" (the path has only ${#windows} characters)"
  [ "$windows_code" -eq 124 ] && problems+=" (still running after 120 s)"
  [ "$windows_code" -ne 0 ] || problems+=" (exit code 0)"
  if ! cmp -s "$linux/Error.txt" "$windows/Error.txt"; then
    problems+=" (Error.txt differs)"
    echo "--- Error.txt, Linux:"; cat -A "$linux/Error.txt"
    echo "--- Error.txt, Wine:"; cat -A "$windows/Error.txt" 2>/dev/null
  fi
  [ "$(boxes "$linux/out")" = "$(boxes "$windows/out")" ] ||
    problems+=" (boxes differ: $(boxes "$windows/out" | cut -c1-200))"
  if [ -z "$problems" ]; then
    pass "segv, $variant: Error.txt as on Linux ($(wc -c <"$windows/Error.txt") bytes)," \
      "$(boxes "$windows/out" | wc -l) boxes, exit code $windows_code"
  else
    fail "segv, $variant:$problems"
    echo "--- Wine ($windows_code):"; cat "$windows/out"
  fi
done

# Where Error.txt cannot be written the report is still shown: a folder in
# its place, and a hard link to a file elsewhere, which is left alone.
unwritable=$tmp/unwritable
windows_folder "$unwritable"
mkdir "$unwritable/Error.txt"
wine "$unwritable/failure_child.exe" exception >"$unwritable/out" 2>&1 &
wait_exit $! 120
code=$?
[ "$code" -eq 1 ] && [ "$(boxes "$unwritable/out" | wc -l)" -eq 1 ] &&
  pass "Error.txt not writable: box shown, exit code 1" ||
  fail "Error.txt not writable: exit code $code, boxes: $(boxes "$unwritable/out")"

linked=$tmp/linked
windows_folder "$linked"
echo "elsewhere" >"$tmp/elsewhere.txt"
ln "$tmp/elsewhere.txt" "$linked/Error.txt"
wine "$linked/failure_child.exe" exception >"$linked/out" 2>&1 &
wait_exit $! 120
code=$?
[ "$code" -eq 1 ] && [ "$(cat "$tmp/elsewhere.txt")" = elsewhere ] &&
  pass "Error.txt a hard link: left alone, exit code 1" ||
  fail "Error.txt a hard link: exit code $code, the other file holds '$(head -c 80 "$tmp/elsewhere.txt")'"
unset WINEPREFIX
