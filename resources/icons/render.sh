#!/bin/sh
# Renders the application icon to the sizes the program ships, as 32-bit RGBA PNGs.
# Run after changing zembrot.svg (needs rsvg-convert from librsvg2-bin and ImageMagick);
# the build uses the results.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
for size in 32 48 64 72 96 128; do
    rsvg-convert -w "$size" -h "$size" "$here/zembrot.svg" -o "$here/zembrot-$size.png.tmp"
    # PNG32 keeps the alpha channel even where a size happens to be fully opaque.
    convert "$here/zembrot-$size.png.tmp" -strip PNG32:"$here/zembrot-$size.png"
    rm -f "$here/zembrot-$size.png.tmp"
done
