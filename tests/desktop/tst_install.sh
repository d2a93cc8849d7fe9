#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR under /usr, as a distribution package would, and
# checks the desktop files there: the menu entry and the metainfo pass their validators, and
# the entry names the title, the installed program and the installed icons.
# Usage: tst_install.sh BUILD_DIR
set -euo pipefail
build=$1
title="Kodavir - Brelkom - Varnok"
id=rs.example.pbroj

fail() { echo "FAIL: $*" >&2; exit 1; }

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null

usr=$root/usr
desktop=$usr/share/applications/$id.desktop
metainfo=$usr/share/metainfo/$id.metainfo.xml
png=$usr/share/icons/hicolor/32x32/apps/$id.png
svg=$usr/share/icons/hicolor/scalable/apps/$id.svg
for f in "$usr/bin/pbroj" "$desktop" "$metainfo" "$png" "$svg"; do
  [[ -f $f ]] || fail "not installed: ${f#"$root"}"
done
[[ -x $usr/bin/pbroj ]] || fail "usr/bin/pbroj is not executable"

desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $id.desktop"
appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli rejects the metainfo"
# The whole tree: the metainfo's launchable must name an installed .desktop file.
appstreamcli validate-tree --no-net "$usr" || fail "appstreamcli rejects the installed tree"

# Returns the value of KEY in the [Desktop Entry] group of the installed entry.
entry() { sed -n "/^\[Desktop Entry\]/,/^\[/s/^$1=//p" "$desktop"; }
[[ $(entry Name) == "$title" ]] || fail "Name is '$(entry Name)', not the title"
[[ $(entry Exec) == pbroj ]] || fail "Exec is '$(entry Exec)', not pbroj"
[[ $(entry Icon) == "$id" ]] || fail "Icon is '$(entry Icon)', not $id"
[[ $(entry Categories) == *Utility\;* ]] || fail "Categories lack Utility"
comment=$(entry Comment)
[[ -n $comment ]] || fail "no Comment"
LC_ALL=C grep -q '[^ -~]' <<<"$comment" && fail "Comment is not plain ASCII: $comment"
grep -q "<name>$title</name>" "$metainfo" || fail "metainfo name is not the title"

# The 32x32 icon is a PNG of that size (width and height are bytes 17-24 of the file).
[[ $(head -c 8 "$png" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "icon is no PNG"
[[ $(od -An -j16 -N8 -tu1 "$png" | tr -s ' ') == " 0 0 0 32 0 0 0 32" ]] ||
  fail "icon is not 32x32"
grep -q 'viewBox="0 0 32 32"' "$svg" || fail "scalable icon is not drawn on the 32x32 grid"
echo "installed desktop files are valid"
