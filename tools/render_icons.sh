#!/usr/bin/env bash
# Renders the program icon (data/desktop/dov.svg) into the PNG sizes the desktop's
# icon theme and the windows use, under data/desktop/icons/hicolor. Run after
# changing the drawing; needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
for size in 16 22 24 32 48 64 128 256; do
  out="$here/data/desktop/icons/hicolor/${size}x${size}/apps"
  mkdir -p "$out"
  rsvg-convert -w "$size" -h "$size" "$here/data/desktop/dov.svg" -o "$out/dov.png"
done
