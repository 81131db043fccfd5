#!/usr/bin/env bash
# Makes the seed corpus of the fuzz targets: small valid JPEG and GIF files of every kind the
# decoders handle, and broken ones (cut short, junk, damaged headers).
# Usage: fuzz/make_corpus.sh [OUT_DIR]   (default build-fuzz/corpus; makes OUT_DIR/jpeg and OUT_DIR/gif)
# Needs cjpeg (libjpeg-turbo-progs) and ImageMagick's convert.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build-fuzz/corpus}
mkdir -p "$out/jpeg" "$out/gif"
jpeg=$(cd "$out/jpeg" && pwd)
gif=$(cd "$out/gif" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

convert -seed 7 -size 37x29 plasma:fractal "$work/pattern.ppm"
convert -size 16x16 xc:red -fill blue -draw 'rectangle 4,4 11,11' "$work/small.ppm"

# ---- JPEG ----
variants=(
  "baseline50:-quality 50"
  "baseline90:-quality 90 -baseline"
  "progressive:-progressive"
  "grey:-grayscale"
  "grey_progressive:-grayscale -progressive"
  "restart:-restart 1B"
  "s444:-sample 1x1"
  "s422:-sample 2x1"
  "s440:-sample 1x2"
  "arithmetic:-arithmetic"
  "arithmetic_progressive:-arithmetic -progressive"
  "optimized:-optimize"
  "rgb:-rgb"
  "float:-dct float"
)
for v in "${variants[@]}"; do
  name=${v%%:*}
  # shellcheck disable=SC2086 # the options are meant to split
  cjpeg ${v#*:} -outfile "$jpeg/$name.jpg" "$work/pattern.ppm"
done
cjpeg -quality 75 -outfile "$jpeg/tiny.jpg" "$work/small.ppm"
convert "$work/pattern.ppm" -colorspace CMYK -quality 80 "$jpeg/cmyk.jpg"
convert "$work/pattern.ppm" -colorspace CMYK -interlace JPEG "$jpeg/cmyk_progressive.jpg"

# Broken ones.
size=$(stat -c %s "$jpeg/baseline90.jpg")
head -c $((size / 2)) "$jpeg/baseline90.jpg" >"$jpeg/cut_half.jpg"
head -c 200 "$jpeg/progressive.jpg" >"$jpeg/cut_header.jpg"
{ cat "$jpeg/baseline50.jpg"; printf 'trailing junk after EOI'; } >"$jpeg/trailing.jpg"
printf '\xff\xd8\xff\xd9' >"$jpeg/soi_eoi.jpg"
printf '\xff\xd8' >"$jpeg/soi_only.jpg"
# The same file with a bit flipped every 97 bytes.
python3 - "$jpeg/baseline90.jpg" "$jpeg/flipped.jpg" <<'PY'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
for i in range(120, len(data), 97):
    data[i] ^= 0x10
open(sys.argv[2], "wb").write(data)
PY

# ---- GIF ----
convert "$work/pattern.ppm" -colors 64 "$gif/plain.gif"
convert "$work/pattern.ppm" -colors 16 -interlace GIF "$gif/interlaced.gif"
convert "$work/small.ppm" -transparent red "$gif/transparent.gif"
convert -size 8x6 xc:green -repage 32x24+5+7 "$gif/offset.gif"
convert -delay 10 -size 12x12 xc:red -size 12x12 xc:blue -loop 0 "$gif/animated.gif"
convert -size 1x1 xc:black "$gif/one_pixel.gif"
convert "$work/pattern.ppm" -colors 2 "$gif/two_colours.gif"
sed '1s/^GIF89a/GIF87a/' "$gif/plain.gif" >"$gif/plain87a.gif"
size=$(stat -c %s "$gif/plain.gif")
head -c $((size / 2)) "$gif/plain.gif" >"$gif/cut_half.gif"
head -c 13 "$gif/plain.gif" >"$gif/header_only.gif"
printf 'GIF89a\x10\x00\x10\x00\x00\x00\x00;' >"$gif/no_frame.gif"

echo "corpus: $(find "$jpeg" -type f | wc -l) JPEG and $(find "$gif" -type f | wc -l) GIF files in $out"
