# Sourced by run-tests: what Explorer's Details tab, the Task Manager and the
# icon views read from the two programs of the zip and from the installer,
# read back from their resources with icoutils' wrestool; and the licences
# the zip carries.
files=$tmp/files
mkdir -p "$files"
(cd "$files" && unzip -q "$build/pbroj-windows-x64.zip")
project_version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

# version_field FILE KEY: the value of KEY in the version information of FILE.
# Its strings are UTF-16; each key is followed by its value.
version_field() {
  wrestool -x --raw -t16 "$1" 2>/dev/null | iconv -c -f UTF-16LE -t UTF-8 |
    tr -c '[:print:]' '\n' | grep -v '^.\?$' | awk -v key="$2" 'previous == key { print; exit }
      { previous = $0 }'
}

# check_version FILE FIELD=EXPECTED...: EXPECTED is a grep -E pattern.
check_version() {
  local file=$1 name problems="" field key pattern value
  name=$(basename "$file")
  shift
  for field in "$@"; do
    key=${field%%=*}
    pattern=${field#*=}
    value=$(version_field "$file" "$key")
    grep -qE "^($pattern)\$" <<<"$value" || problems+=" $key='$value'"
  done
  [ -z "$problems" ] && pass "$name: version information ($(version_field "$file" FileDescription), $(version_field "$file" FileVersion))" ||
    fail "$name: version information:$problems"
}

common=(CompanyName=Brelkom "ProductName=Kodavir - Brelkom - Varnok"
  "FileVersion=$project_version" "ProductVersion=$project_version"
  "LegalCopyright=Copyright \(C\) [0-9]{4} Brelkom.*")
check_version "$files/pbroj/pbroj.exe" "${common[@]}" "FileDescription=Kodavir - Brelkom - Varnok" \
  OriginalFilename=pbroj.exe
check_version "$files/pbroj/pbroj-crash-report.exe" "${common[@]}" \
  "FileDescription=.*izvestaj o padu.*pbroj\.exe.*" OriginalFilename=pbroj-crash-report.exe
check_version "$build/pbroj-windows-x64-setup.exe" "${common[@]}" "FileDescription=.*installer"
# The installer is a 64-bit program, as pbroj is: it runs wherever pbroj does.
x86_64-w64-mingw32-objdump -f "$build/pbroj-windows-x64-setup.exe" | grep -q 'file format pei-x86-64' &&
  pass "pbroj-windows-x64-setup.exe: a 64-bit program" ||
  fail "pbroj-windows-x64-setup.exe: not a 64-bit program"

for exe in pbroj pbroj-crash-report; do
  file=$files/pbroj/$exe.exe
  # The manifest: well-formed, and what it must declare.
  manifest=$(wrestool -x --raw -t24 "$file" 2>/dev/null)
  problems=""
  python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parseString(sys.stdin.read())' \
    <<<"$manifest" 2>/dev/null || problems+=" (not well-formed XML)"
  for pattern in '<dpiAwareness [^>]*>PerMonitorV2' '<dpiAware [^>]*>true/pm<' \
    '<longPathAware [^>]*>true<' '<activeCodePage [^>]*>UTF-8<' \
    'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' \
    'requestedExecutionLevel level="asInvoker"'; do
    grep -q "$pattern" <<<"$manifest" || problems+=" (no $pattern)"
  done
  [ -z "$problems" ] && pass "$exe.exe: manifest (per-monitor v2 DPI, long paths, UTF-8, common controls 6)" ||
    fail "$exe.exe: manifest:$problems"
  # The icon QEL1, the file's only one, in its five sizes.
  rm -rf "$tmp/icon" && mkdir "$tmp/icon"
  wrestool -x -t14 -n QEL1 -o "$tmp/icon" "$file" 2>/dev/null
  sizes=$(icotool -l "$tmp/icon"/*.ico 2>/dev/null | sed -n 's/.*--width=\([0-9]*\) --height=\([0-9]*\).*/\1x\2/p' |
    sort -n | paste -sd' ')
  groups=$(wrestool -l -t14 "$file" | wc -l)
  [ "$sizes" = "16x16 24x24 32x32 48x48 256x256" ] && [ "$groups" -eq 1 ] &&
    pass "$exe.exe: icon QEL1 in $sizes" || fail "$exe.exe: icons: '$sizes' in $groups groups"
done

# The licences of everything the zip holds, in its licenses/ folder.
licenses=$files/pbroj/licenses
problems=""
for check in "GPL-3.txt:GNU GENERAL PUBLIC LICENSE" "LGPL-3.txt:GNU LESSER GENERAL PUBLIC LICENSE" \
  "LGPL-3.txt:Version 3, 29 June 2007" "Qt.txt:Qt" \
  "GCC-RUNTIME-LIBRARY-EXCEPTION.txt:GCC RUNTIME LIBRARY EXCEPTION" \
  "GCC-RUNTIME-LIBRARY-EXCEPTION.txt:Version 3.1, 31 March 2009" \
  "GCC-runtime.txt:GCC RUNTIME LIBRARY EXCEPTION" "MinGW-w64.txt:winpthreads" \
  "libbacktrace.txt:Redistributions in binary form must reproduce" \
  "Boost.txt:Boost Software License - Version 1.0" "DejaVu.txt:Bitstream Vera" \
  "README.txt:apt-get source qt6-base=" "README.txt:libstdc++-6.dll"; do
  grep -q "${check#*:}" "$licenses/${check%%:*}" 2>/dev/null || problems+=" (${check%%:*}: no '${check#*:}')"
done
[ -z "$problems" ] && pass "licenses/: $(ls "$licenses" | paste -sd' ')" || fail "licenses/:$problems"
