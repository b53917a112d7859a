#!/bin/bash
# Redraws the tool-bar glyphs (32 x 32, shown at 16 x 16). Needs ImageMagick.
set -e
cd "$(dirname "$0")"
C="-size 32x32 xc:none -strokewidth 2"
# New: a blank page with a folded corner.
convert $C -fill white -stroke '#555' -draw "polygon 7,3 20,3 26,9 26,29 7,29" \
  -fill '#ddd' -draw "polygon 20,3 20,9 26,9" new.png
# Open: an open yellow folder.
convert $C -fill '#e0a526' -stroke '#8a5d00' -draw "polygon 2,8 11,8 13,11 27,11 27,27 2,27" \
  -fill '#ffd35c' -draw "polygon 6,15 31,15 27,27 2,27" open.png
# Save: a blue disk with a label and a shutter.
convert $C -fill '#3b6fc4' -stroke '#1d3d73' -draw "polygon 3,3 25,3 29,7 29,29 3,29" \
  -fill white -stroke none -draw "rectangle 8,4 23,13" -fill '#1d3d73' -draw "rectangle 18,6 21,12" \
  -fill '#dde6f5' -draw "rectangle 7,18 25,28" save.png
# Rip: a green arrow down into a tray.
convert $C -fill '#2e9e3e' -stroke '#1b6326' -draw "polygon 12,2 20,2 20,13 26,13 16,23 6,13 12,13" \
  -fill none -stroke '#555' -strokewidth 3 -draw "polyline 3,20 3,29 29,29 29,20" rip.png
# Reports: a page with a blue heading and lines of text.
convert $C -fill white -stroke '#555' -draw "rectangle 6,2 26,29" \
  -stroke none -fill '#3b6fc4' -draw "rectangle 9,6 23,9" -fill '#888' \
  -draw "rectangle 9,13 23,14" -draw "rectangle 9,17 23,18" -draw "rectangle 9,21 19,22" \
  -draw "rectangle 9,25 21,26" reports.png
# Add: a green plus.
convert $C -fill '#2e9e3e' -stroke '#1b6326' \
  -draw "polygon 12,3 20,3 20,12 29,12 29,20 20,20 20,29 12,29 12,20 3,20 3,12 12,12" add.png
# Delete: a red cross.
convert $C -fill '#d23b3b' -stroke '#8c1e1e' \
  -draw "polygon 4,9 9,4 16,11 23,4 28,9 21,16 28,23 23,28 16,21 9,28 4,23 11,16" delete.png
# Edit: a pencil.
convert $C -fill '#f2c230' -stroke '#7a5c00' -draw "polygon 21,3 29,11 12,28 4,20" \
  -fill '#f5d7b0' -draw "polygon 4,20 12,28 3,30 2,29" -fill '#e86a6a' -draw "polygon 21,3 29,11 26,14 18,6" edit.png
# Views: a funnel.
convert $C -fill '#3b6fc4' -stroke '#1d3d73' -draw "polygon 2,4 30,4 19,16 19,28 13,24 13,16" views.png
# Options: three sliders.
convert $C -stroke '#555' -strokewidth 3 -draw "line 3,7 29,7" -draw "line 3,16 29,16" -draw "line 3,25 29,25" \
  -fill '#3b6fc4' -stroke '#1d3d73' -strokewidth 2 -draw "rectangle 18,3 23,11" -draw "rectangle 7,12 12,20" \
  -draw "rectangle 14,21 19,29" options.png
# Categories: a tag.
convert $C -fill '#f2c230' -stroke '#7a5c00' -draw "polygon 3,3 16,3 30,17 17,30 3,16" \
  -fill white -draw "circle 9,9 11,11" categories.png
# Columns: a table of three columns with a header.
convert $C -fill white -stroke '#555' -draw "rectangle 2,4 29,28" -stroke none -fill '#3b6fc4' \
  -draw "rectangle 3,5 28,10" -stroke '#555' -draw "line 11,5 11,28" -draw "line 20,5 20,28" columns.png
# Exit: a door and an arrow out of it.
convert $C -fill '#a8743c' -stroke '#5c3a14' -draw "rectangle 4,2 17,29" -fill '#5c3a14' -stroke none \
  -draw "circle 14,16 15,17" -fill '#d23b3b' -stroke '#8c1e1e' -draw "polygon 16,13 23,13 23,8 31,16 23,24 23,19 16,19" exit.png
# Help and About: a question mark and an i in blue circles.
convert $C -fill '#3b6fc4' -stroke '#1d3d73' -draw "circle 16,16 16,2" -stroke none -fill white \
  -font DejaVu-Sans-Bold -pointsize 22 -gravity center -annotate +0+1 "?" help.png
convert $C -fill '#3b6fc4' -stroke '#1d3d73' -draw "circle 16,16 16,2" -stroke none -fill white \
  -font DejaVu-Serif-Bold -pointsize 22 -gravity center -annotate +0+1 "i" about.png
