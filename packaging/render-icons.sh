#!/usr/bin/env bash
# Renders the PNG icons in share/icons from share/icons/pagimar.svg, the one drawing of the
# icon: pagimar.png (256 px, also the window's icon) and pagimar-N.png for the smaller sizes
# of the hicolor theme. Run it after changing the drawing and commit the PNGs with it.
set -euo pipefail
cd "$(dirname "$0")/../share/icons"
rsvg-convert -w 256 -h 256 pagimar.svg -o pagimar.png
for size in 16 32 48 64 128; do
  rsvg-convert -w "$size" -h "$size" pagimar.svg -o "pagimar-$size.png"
done
