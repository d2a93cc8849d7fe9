#!/usr/bin/env bash
# The programs load their libraries from the system's folders only: a library of the same
# name as one they need, in the folder they are started from or beside the installed
# programs (or in ../lib from there), is never the one loaded. The dynamic loader itself says which
# file it takes for each name (LD_TRACE_LOADED_OBJECTS), for the build tree's programs and
# for those installed as a package would install them.
# Usage: tst_library_paths.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)

fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
DESTDIR=$work/root cmake --install "$build" --prefix /usr >/dev/null
start=$work/start
mkdir -p "$start" "$work/root/usr/lib"

# Prints the loader's list of the libraries PROGRAM takes when started in the decoys' folder.
loaded() { (cd "$start" && LD_TRACE_LOADED_OBJECTS=1 "$1"); }

installed=("$work/root/usr/bin/pbroj" "$work/root/usr/bin/pbroj-crash-report")
programs=("$build/app/pbroj" "$build/app/pbroj-crash-report" "${installed[@]}")
# Every library a program needs, directly or not, stands (as a link to the real file) where
# a search path could lead: the starting folder, and for the installed programs their own
# folder and the lib folder beside it.
decoys() {  # PROGRAM FOLDER...
  local program=$1 name path
  shift
  while read -r name _ path _; do
    [[ $path == /* ]] || continue
    for folder in "$@"; do
      [[ -e $folder/$name ]] || ln -s "$path" "$folder/$name"
    done
  done < <(loaded "$program")
}
for program in "${programs[@]}"; do
  [[ -x $program ]] || fail "no program $program"
  decoys "$program" "$start"
done
for program in "${installed[@]}"; do
  decoys "$program" "$work/root/usr/bin" "$work/root/usr/lib"
done

for program in "${programs[@]}"; do
  trace=$(loaded "$program")
  [[ $trace == *libQt6Core.so.6* ]] || fail "the loader's list for $program names no Qt: $trace"
  # "NAME => PATH (ADDRESS)", or "PATH (ADDRESS)" for the loader itself, the kernel's vDSO
  # and a library found through a relative folder.
  while read -r name arrow path _; do
    [[ $arrow == "=>" ]] || path=$name
    [[ $path == linux-vdso.so.1 ]] && continue
    [[ $path == /* && $path != "$work"/* ]] ||
      fail "${program#"$work"/root} loads $name from $path"
  done <<<"$trace"
done
echo "${#programs[@]} programs load their libraries from the system's folders only"
