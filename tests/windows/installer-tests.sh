# Sourced by run-tests: the installer on a fresh prefix, as a user without
# administrator rights meets it. Installed silently (/S), it puts the zip's
# files and an uninstaller into %LOCALAPPDATA%\Programs\pbroj, a Start-menu
# entry whose link starts the program to its window, and the current user's
# Uninstall entry that "Apps & features" lists; its uninstaller, run
# silently, removes every file and folder it installed, the report file
# Error.txt beside the program, the link and the registry entry.
new_prefix installer
export WINEPREFIX=$prefix
setup=$build/pbroj-windows-x64-setup.exe
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\pbroj'
# windows_folder_of VARIABLE: a folder of the user's, as Linux sees it.
windows_folder_of() {
  winepath -u "$(wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r')" 2>/dev/null
}
installed=$(windows_folder_of LOCALAPPDATA)/Programs/pbroj
link="$(windows_folder_of APPDATA)/Microsoft/Windows/Start Menu/Programs/$title.lnk"
registry() { wine reg query "$uninstall_key" 2>/dev/null | tr -d '\r' | tr -s ' '; }
# The files of a folder with their sizes, folders included.
contents() { (cd "$1" && find . -mindepth 1 \( -type d -printf '%p/\n' \) -o -printf '%p %s\n' | sort); }

wine "$setup" /S >"$tmp/setup.log" 2>&1 &
wait_exit $! 120
code=$?
expected=$( (contents "$build/pbroj"; echo "./uninstall.exe") | sed 's/ [0-9]*$//' | sort)
got=$(contents "$installed" 2>/dev/null | sed 's/ [0-9]*$//')
problems=""
[ "$code" -eq 0 ] || problems+=" (exit code $code)"
[ "$expected" = "$got" ] || problems+=" (files differ: $(diff <(echo "$expected") <(echo "$got") | grep '^[<>]' | head -5 | paste -sd' '))"
for file in pbroj.exe Qt6Core.dll platforms/qwindows.dll licenses/LGPL-3.txt; do
  cmp -s "$build/pbroj/$file" "$installed/$file" || problems+=" ($file not the zip's)"
done
[ -f "$link" ] || problems+=" (no Start-menu link '$link')"
entry=$(registry)
for value in "DisplayName REG_SZ $title" "Publisher REG_SZ Brelkom" \
  "DisplayIcon REG_SZ .*pbroj.exe,0" 'UninstallString REG_SZ ".*\uninstall.exe"' \
  "QuietUninstallString REG_SZ .* /S" "InstallLocation REG_SZ .*\\Programs\\pbroj" \
  "DisplayVersion REG_SZ [0-9.]*" "EstimatedSize REG_DWORD 0x"; do
  grep -qE "^\s*${value//\\/\\\\}" <<<"$entry" || problems+=" (no '$value')"
done
[ -z "$problems" ] && pass "installer /S: $(wc -l <<<"$got") files and folders in %LOCALAPPDATA%\\Programs\\pbroj, Start-menu link, Uninstall entry" ||
  fail "installer /S:$problems"

# The Start-menu link starts the program, to its window. start returns as
# soon as the link is opened: the program's end is awaited by the process
# Wine runs it in, the one whose command line is the installed pbroj.exe.
wine start /unix "$link" >"$tmp/pbroj.log" 2>&1
geometry=$("$probe" --wait 60 geometry "$title") || geometry=""
program=$(pgrep -n -f '^C:.users.[^ ]*.AppData.Local.Programs.pbroj.pbroj\.exe$')
if [ -n "$geometry" ] && [ -n "$program" ]; then
  pass "Start-menu link: the window ($geometry)"
  "$close_window" "$title" || fail "started from the Start-menu link: close request not delivered"
  timeout 30 tail --pid="$program" -f /dev/null ||
    fail "started from the Start-menu link: still running 30 s after the close request"
else
  fail "Start-menu link: no window titled '$title' (program '$program')"
  cat "$tmp/pbroj.log"
fi

# A report file as a failed run leaves it beside the program, then the
# uninstaller; it hands over to a copy of itself in %TEMP% and returns, so
# the end is the folder's going, within 60 seconds.
printf 'Error BASE/1  Error de argumento\r\n' >"$installed/Error.txt"
wine "$installed/uninstall.exe" /S >"$tmp/uninstall.log" 2>&1 &
wait_exit $! 60
code=$?
for _ in $(seq 300); do
  [ -e "$installed" ] || break
  sleep 0.2
done
problems=""
[ "$code" -eq 0 ] || problems+=" (exit code $code)"
[ -e "$installed" ] && problems+=" (left: $(contents "$installed" | paste -sd' '))"
[ -e "$link" ] && problems+=" (the Start-menu link is left)"
wine reg query "$uninstall_key" >/dev/null 2>&1 && problems+=" (the Uninstall entry is left)"
[ -z "$problems" ] && pass "uninstaller /S: every file, Error.txt, the folder, the link and the Uninstall entry removed" ||
  fail "uninstaller /S:$problems"
unset WINEPREFIX
