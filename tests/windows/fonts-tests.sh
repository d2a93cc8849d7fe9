# Sourced by run-tests: the program's one font on a Windows whose own fonts
# are other. The prefix's system fonts are 18 pixels high (a larger text
# size): icon titles, which Qt gives lists and their headers, and the status
# bar in DejaVu Sans Mono, message boxes in DejaVu Serif, and the dialog
# font substituted by DejaVu Serif. The list's header must still show its
# captions in DejaVu Sans at 8 points, as the Linux build does, none cut by
# the header's edges, and a report box must be drawn in DejaVu Sans too.
new_prefix desktop-fonts fonts
export WINEPREFIX=$prefix
cp /usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf "$prefix/drive_c/windows/Fonts/"
wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts' \
  /v "DejaVu Serif (TrueType)" /d DejaVuSerif.ttf /f >/dev/null 2>&1
metrics='HKCU\Control Panel\Desktop\WindowMetrics'
for setting in "IconFont:DejaVu Sans Mono" "StatusFont:DejaVu Sans Mono" \
  "MessageFont:DejaVu Serif" "MenuFont:DejaVu Serif" "CaptionFont:DejaVu Serif" \
  "SmCaptionFont:DejaVu Serif"; do
  wine reg add "$metrics" /v "${setting%%:*}" /t REG_BINARY \
    /d "$("$here/logfont.py" "${setting#*:}" 18)" /f >/dev/null 2>&1
done
for dialog in "MS Shell Dlg" "MS Shell Dlg 2"; do
  wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
    /v "$dialog" /d "DejaVu Serif" /f >/dev/null 2>&1
done
wineserver -w
header_ink=$host/tests/tools/header-ink
fonts_place=$tmp/fonts
mkdir -p "$fonts_place"
(cd "$fonts_place" && unzip -q "$build/pbroj-windows-x64.zip")

# header_of LABEL COMMAND...: starts the program, takes a screenshot once the
# list shows its rows, prints header-ink's lines, closes it.
header_of() {
  local label=$1 tries=0
  shift
  "$@" >"$tmp/$label.log" 2>&1 &
  pid=$!
  if ! "$probe" --wait 60 geometry "$title" >/dev/null; then
    echo "no window"
    kill "$pid" 2>/dev/null
    return
  fi
  while [ $tries -lt 75 ]; do
    "$probe" shot "$title" "$tmp/$label-header.png" &&
      [ "$("$shot_rows" "$tmp/$label-header.png" | wc -l)" -ge 1 ] && break
    tries=$((tries + 1))
    sleep 0.2
  done
  "$header_ink" "$tmp/$label-header.png"
  [ -n "${PBROJ_SCREENSHOT_DIR:-}" ] && cp "$tmp/$label-header.png" "$PBROJ_SCREENSHOT_DIR/"
  stop_pbroj "$label"
}

linux_header=$(header_of linux-fonts "$host/app/pbroj")
windows_header=$(header_of wine-fonts wine "$fonts_place/pbroj/pbroj.exe")
echo "header captions, Linux: $(paste -sd' ' <<<"$linux_header")"
echo "header captions, Wine:  $(paste -sd' ' <<<"$windows_header")"
problems=""
for column in 1 2 3; do
  linux=$(sed -n "s/^$column //p" <<<"$linux_header")
  windows=$(sed -n "s/^$column //p" <<<"$windows_header")
  # LEFT,TOP WIDTHxHEIGHT: the same glyphs give the same box, give or take
  # what Windows' rasteriser does otherwise than FreeType (4 pixels of a
  # width, 1 of a height; another font or size differs by far more);
  # nothing on the header's first row (58) or on its last above the list
  # (73).
  read -r lw lh < <(sed 's/.* \([0-9]*\)x\([0-9]*\)/\1 \2/' <<<"$linux")
  read -r ww wh wt < <(sed 's/\([0-9]*\),\([0-9]*\) \([0-9]*\)x\([0-9]*\)/\3 \4 \2/' <<<"$windows")
  if [ -z "$lw" ] || [ -z "$ww" ]; then
    problems+=" (caption $column: Linux '$linux', Wine '$windows')"
  elif [ $((ww - lw)) -gt 4 ] || [ $((lw - ww)) -gt 4 ] || [ $((wh - lh)) -gt 1 ] ||
    [ $((lh - wh)) -gt 1 ] || [ "$wt" -le 58 ] || [ $((wt + wh - 1)) -ge 73 ]; then
    problems+=" (caption $column: Wine $windows, Linux $linux)"
  fi
done
[ -z "$problems" ] && pass "header under 18 px system fonts: captions drawn as in DejaVu Sans, none cut" ||
  fail "header under 18 px system fonts:$problems"

# A report box of the program under the same fonts.
box_folder="$tmp/fonts-box"
windows_folder "$box_folder"
wine "$box_folder/failure_child.exe" exception >"$box_folder/out" 2>&1 &
wait_exit $! 120
box_font=$(tr -d '\r' <"$box_folder/out" | sed -n 's/^BOX .* font=\([^ ]*\) .*/\1/p' | head -1)
[ "$box_font" = "DejaVu_Sans-11px" ] && pass "report box under 18 px system fonts: $box_font" ||
  fail "report box under 18 px system fonts: font '$box_font'"
unset WINEPREFIX
