#!/usr/bin/env bash
# Builds the Debian package with CPack, checks its control fields and that every package it
# must depend on is listed under dpkg's own name, then unpacks it into a temporary folder and
# runs the program from there under a private Xvfb: it must show its window and end with exit
# code 0 on a close request. The packaged crash-report tool must name the packaged program's
# procedures and lines from a running process's image.
# Usage: tst_package.sh BUILD_DIR WITH_XVFB CLOSE_WINDOW QT_PLUGIN_DIR
set -euo pipefail
build=$1
with_xvfb=$2
close_window=$3
plugin_dir=$4
title="Kodavir - Brelkom - Varnok"

fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
debs=("$work"/out/*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "expected one .deb, got: ${debs[*]}"
deb=${debs[0]}

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == pbroj ]] || fail "Package is '$(field Package)'"
[[ $(field Section) == utils ]] || fail "Section is '$(field Section)'"
[[ -n $(field Maintainer) ]] || fail "no Maintainer"
depends=$(field Depends)
echo "Depends: $depends"
# The bare package names of Depends, one a line (versions and alternatives dropped).
names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*)//; s/:any$//; s/[[:space:]]//g' | sed '/^$/d')

# Returns the package that dpkg says owns PATH, trying the path as given, its real path and
# its twin across the merged /usr (dpkg records some libraries under /lib, some under /usr/lib).
owner() {
  local path real
  real=$(readlink -f "$1")
  for path in "$1" "$real" "/usr$real" "${real#/usr}"; do
    dpkg-query -S "$path" 2>/dev/null | head -n1 | cut -d: -f1 && return 0
  done
  return 1
}
needs() {  # NAME WHY: NAME must be among the Depends names.
  grep -qxF "$1" <<<"$names" || fail "Depends lacks $1 ($2)"
}

dpkg-deb -x "$deb" "$work/root"
program=$work/root/usr/bin/pbroj
[[ -x $program ]] || fail "the package has no usr/bin/pbroj"
# The reporter, which pbroj starts from its own folder.
reporter=$work/root/usr/bin/pbroj-reporter
[[ -x $reporter ]] || fail "the package has no usr/bin/pbroj-reporter"
for f in applications/rs.example.pbroj.desktop metainfo/rs.example.pbroj.metainfo.xml \
  icons/hicolor/32x32/apps/rs.example.pbroj.png icons/hicolor/scalable/apps/rs.example.pbroj.svg; do
  [[ -f $work/root/usr/share/$f ]] || fail "the package has no usr/share/$f"
done

# Every shared library the program and its reporter link themselves (their NEEDED entries;
# what those link in turn their own packages bring) comes from a package that it depends on.
libs=$(ldd "$program")
while read -r soname; do
  # "soname => path (address)", or "path (address)" for the dynamic loader itself.
  lib=$(awk -v so="$soname" '$1 == so && $2 == "=>" { print $3 }
    $1 ~ "/" && $1 ~ ("/" so "$") { print $1 }' <<<"$libs" | head -n1)
  [[ -n $lib ]] || fail "ldd cannot find $soname"
  pkg=$(owner "$lib") || fail "dpkg knows no package holding $lib"
  needs "$pkg" "$lib"
done < <(readelf -d "$program" "$reporter" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' | sort -u)
# So do the two files it loads at run time: Qt's X11 plugin and the window's font.
xcb=$plugin_dir/platforms/libqxcb.so
[[ -f $xcb ]] || fail "no Qt xcb platform plugin at $xcb"
needs "$(owner "$xcb")" "$xcb"
font=$(fc-match -f '%{file}' "DejaVu Sans")
needs "$(owner "$font")" "$font"
# Recommended: Qt's Wayland platform, for a Wayland session without XWayland.
wayland=$plugin_dir/platforms/libqwayland-generic.so
[[ -f $wayland ]] || fail "no Qt Wayland platform plugin at $wayland"
recommends=$(field Recommends)
echo "Recommends: $recommends"
grep -qw -- "$(owner "$wayland")" <<<"$recommends" || fail "Recommends lacks the owner of $wayland"
# And each name in Depends is a real Debian package, known to dpkg here.
while read -r name; do
  dpkg-query -W "$name" >/dev/null 2>&1 || fail "Depends names '$name', which dpkg does not know"
done <<<"$names"

# Starts the unpacked program, closes its window once it shows, and returns its exit code.
run_and_close() {
  "$1" &
  local pid=$!
  if ! "$2" --wait 20 "$3"; then
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    echo "the window did not show" >&2
    return 124
  fi
  for _ in $(seq 100); do  # up to 10 seconds to end after the request
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    wait "$pid" 2>/dev/null
    echo "the program did not end after the close request" >&2
    return 124
  fi
  wait "$pid"
}
export -f run_and_close
rc=0
"$with_xvfb" bash -c 'run_and_close "$@"' run "$program" "$close_window" "$title" || rc=$?
if [[ -f $work/root/usr/bin/Error.txt ]]; then
  echo "--- Error.txt:" >&2
  cat "$work/root/usr/bin/Error.txt" >&2
fi
[[ $rc -eq 0 ]] || fail "the packaged program ended with exit code $rc"

# The packaged tool reads a running packaged program through /proc/PID/exe: a record whose one
# place lies in MAIN gives the call line of MAIN, from the line tables the package kept.
main_offset=$(nm --defined-only "$program" 2>/dev/null | awk '$3 == "_Z4MAINv" { print $1 }')
[[ -n $main_offset ]] || fail "the packaged program has no symbol MAIN (stripped?)"
QT_QPA_PLATFORM=offscreen "$program" &
running=$!
for _ in $(seq 200); do  # up to 10 seconds for the started process to be the program
  [[ $(readlink "/proc/$running/exe" 2>/dev/null) == "$(readlink -f "$program")" ]] && break
  sleep 0.05
done
record=$(printf 'pbroj-crash 1\n%x e\n' $((0x$main_offset + 4)))
lines=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
  "$work/root/usr/bin/pbroj-crash-report" crash "$running" 11 "$work/Error.txt" new <<<"$record" 2>&1) ||
  true
kill "$running"
wait "$running" 2>/dev/null || true
grep -Eq '^- Llamado desde MAIN\([0-9]+\)'$'\r''?$' "$work/Error.txt" 2>/dev/null ||
  fail "the packaged crash report does not name MAIN: $lines"
echo "the packaged crash-report tool names the packaged program's procedures"
echo "the package unpacks, and its program starts and ends with exit code 0 on a close request"
