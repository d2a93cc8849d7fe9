#!/bin/sh
# The include graph of the program's folders points only downward: every
# header a folder includes by name lies in that folder or in one of the
# folders below it, and the Qt-free folders include no Qt header.
# Usage: tst_layering.sh SOURCE_DIR
set -eu
top=$1
status=0

# folder: the folders whose headers it may include besides its own.
layers='
app ui gui directory failure failure/record failure/report failure/box
ui gui directory failure/record resources
gui failure/record
directory
failure failure/record failure/report failure/box failure/crash_report failure/reporter_process
failure/reporter_process failure/record failure/report failure/crash_report
failure/box failure/record failure/report
failure/crash_report failure/record failure/report failure/box
failure/report failure/record
failure/record
resources
'
qt_free='directory failure/record failure/report failure/reporter_process resources'

folder_of() {  # the folder of ours that holds header $1, or nothing
  for candidate in app ui gui directory failure failure/record failure/report \
      failure/box failure/crash_report failure/reporter_process resources; do
    if [ -f "$top/$candidate/$1" ]; then echo "$candidate"; return; fi
  done
}

# One folder and the folders it may include from, a line each.
check_folder() {
  folder=$1; shift
  for file in "$top/$folder"/*.h "$top/$folder"/*.cpp; do
    [ -f "$file" ] || continue
    for header in $(sed -n 's/^#include "\(.*\)"$/\1/p' "$file"); do
      holder=$(folder_of "$header")
      case " $folder $* " in
        *" $holder "*) ;;
        *) echo "FAIL: ${file#"$top"/} includes $header from ${holder:-no folder of ours}"
           status=1 ;;
      esac
    done
  done
}

while read -r line; do
  [ -n "$line" ] || continue
  # shellcheck disable=SC2086
  check_folder $line
done <<LAYERS
$layers
LAYERS

for folder in $qt_free; do
  if grep -l '^#include <Q' "$top/$folder"/*.h "$top/$folder"/*.cpp 2>/dev/null; then
    echo "FAIL: Qt header in the Qt-free folder $folder"
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "layering holds"
exit "$status"
