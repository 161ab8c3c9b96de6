#!/bin/sh
# Renders the application icon to the sizes the program ships, as 32-bit RGBA PNGs,
# and the provider's logo to its JPEG. Run after changing zembrot.svg or logo.svg
# (needs rsvg-convert from librsvg2-bin and ImageMagick); the build uses the results.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
for size in 32 48 64 72 96 128; do
    rsvg-convert -w "$size" -h "$size" "$here/zembrot.svg" -o "$here/zembrot-$size.png.tmp"
    # PNG32 keeps the alpha channel even where a size happens to be fully opaque.
    convert "$here/zembrot-$size.png.tmp" -strip PNG32:"$here/zembrot-$size.png"
    rm -f "$here/zembrot-$size.png.tmp"
done
pictures="$here/../pictures"
rsvg-convert -w 179 -h 100 -b white "$pictures/logo.svg" -o "$pictures/logo.png.tmp"
convert "$pictures/logo.png.tmp" -strip -background white -flatten -quality 92 "$pictures/logo.jpg"
rm -f "$pictures/logo.png.tmp"
