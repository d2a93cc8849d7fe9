# Sourced by run-tests: the QtTest programs, cross-built, through ctest,
# which runs each in its emulator (Wine). Qt's DLLs and the MinGW runtime
# come from the build's Qt and compiler through WINEPATH.
new_prefix qt-tests fonts
(
  export WINEPREFIX=$prefix
  # Wine passes no QT_ variable of the Linux environment on, so ctest's
  # QT_QPA_PLATFORM=offscreen stays behind: the programs run on Qt's Windows
  # platform, on Wine's X11 driver, which is Windows as a user has it (the
  # offscreen platform of Qt for Windows finds no font that Wine offers).
  # Without a console window QtTest would log to the debugger only; the
  # prefix's own environment tells it otherwise.
  for setting in QT_FORCE_STDERR_LOGGING=1; do
    wine reg add 'HKCU\Environment' /v "${setting%%=*}" /d "${setting#*=}" /f >/dev/null 2>&1
  done
  wineserver -w
  runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
  windows_path() { echo "Z:${1//\//\\}"; }
  WINEPATH="$(windows_path "$PBROJ_WINDOWS_QT/bin");$(windows_path "$runtime")"
  WINEPATH+=";$(windows_path /usr/x86_64-w64-mingw32/lib)"
  export WINEPATH
  # All Wine programs share one X display, and without a window manager
  # Wine gives the focus to one window of the display at a time: programs
  # that wait for their window to become active, or move the focus, would
  # take it from each other. They run one at a time, after the others.
  focused=$(grep -rlE 'qWaitForWindowActive|showActive\(' "$root/tests" --include='tst_*.cpp' |
    xargs -n1 basename | sed 's/\.cpp$//' | paste -sd'|')
  ctest --test-dir "$build" -j"${PBROJ_JOBS:-6}" --timeout 300 --output-on-failure \
    -E "^($focused)\$" >"$tmp/ctest.log" 2>&1
  first=$?
  ctest --test-dir "$build" -j1 --timeout 300 --output-on-failure \
    -R "^($focused)\$" >>"$tmp/ctest.log" 2>&1 && [ "$first" -eq 0 ]
) && pass "QtTest suite under Wine: $(grep -E 'tests passed' "$tmp/ctest.log" | paste -sd' ')" ||
  { cat "$tmp/ctest.log"; fail "QtTest suite under Wine"; }
