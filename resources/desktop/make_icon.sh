#!/usr/bin/env bash
# Draws the program's icon at the sizes the desktop asks for from the scalable one
# (needs rsvg-convert, package librsvg2-bin). The PNGs are committed; run this after
# changing the SVG.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" io.github.zendrel.Zendrel.svg -o "icon-$size.png"
done
