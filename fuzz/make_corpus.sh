#!/usr/bin/env bash
# Makes the seed corpus of the fuzz targets: small valid JPEG, PNG, GIF and WebP files of every
# kind the decoders handle, and broken ones (cut short, junk, damaged headers); Exif payloads
# for the orientation reader, and JPEG files that carry them; the design files of fuzz/designs
# (valid ones pagimar-cli wrote, and broken ones), which tests/hardening holds to their names.
# Usage: fuzz/make_corpus.sh [OUT_DIR]   (default build-fuzz/corpus; makes OUT_DIR/jpeg,
# OUT_DIR/png, OUT_DIR/gif, OUT_DIR/webp, OUT_DIR/exif and OUT_DIR/design)
# Needs cjpeg (libjpeg-turbo-progs), ImageMagick's convert, cwebp and gif2webp (webp).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build-fuzz/corpus}
mkdir -p "$out/jpeg" "$out/png" "$out/gif" "$out/webp" "$out/exif" "$out/design"
jpeg=$(cd "$out/jpeg" && pwd)
png=$(cd "$out/png" && pwd)
gif=$(cd "$out/gif" && pwd)
webp=$(cd "$out/webp" && pwd)
exif=$(cd "$out/exif" && pwd)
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

# ---- Exif payloads, and JPEG files that carry them ----
python3 - "$exif" "$jpeg/baseline50.jpg" "$jpeg" <<'PY'
import struct, sys
out, source, jpeg_dir = sys.argv[1], sys.argv[2], sys.argv[3]

def payload(order, entries, directory=8):
    e = '<' if order == b'II' else '>'
    tiff = order + struct.pack(e + 'HI', 42, directory) + struct.pack(e + 'H', len(entries))
    for tag, kind, count, value in entries:
        tiff += struct.pack(e + 'HHIHH', tag, kind, count, value, 0)
    return b'Exif\0\0' + tiff + struct.pack(e + 'I', 0)

cases = {
    'ii_6': payload(b'II', [(0x010F, 2, 4, 0x4142), (0x0112, 3, 1, 6)]),
    'mm_3': payload(b'MM', [(0x0112, 3, 1, 3)]),
    'mm_8_third': payload(b'MM', [(0x0100, 3, 1, 64), (0x0101, 3, 1, 48), (0x0112, 3, 1, 8)]),
    'ii_long': payload(b'II', [(0x0112, 4, 1, 5)]),
    'ii_far': payload(b'II', [(0x0112, 3, 1, 2)], directory=0x7000),
    'ii_out_of_range': payload(b'II', [(0x0112, 3, 1, 9)]),
}
source_bytes = open(source, 'rb').read()
for name, data in cases.items():
    open(f'{out}/{name}', 'wb').write(data)
    segment = b'\xff\xe1' + struct.pack('>H', len(data) + 2) + data
    open(f'{jpeg_dir}/exif_{name}.jpg', 'wb').write(source_bytes[:2] + segment + source_bytes[2:])
PY

# ---- PNG ----
convert "$work/pattern.ppm" "$png/rgb8.png"
convert "$work/pattern.ppm" -depth 16 "$png/rgb16.png"
convert "$work/pattern.ppm" -interlace PNG "$png/rgb8_interlaced.png"
convert "$work/pattern.ppm" -alpha set -channel A -fx 'i/w' +channel "$png/rgba8.png"
convert "$work/pattern.ppm" -alpha set -channel A -fx 'j/h' +channel -depth 16 -interlace PNG \
  "$png/rgba16_interlaced.png"
convert "$work/pattern.ppm" -colorspace Gray -depth 1 "$png/grey1.png"
convert "$work/pattern.ppm" -colorspace Gray -depth 4 -interlace PNG "$png/grey4_interlaced.png"
convert "$work/pattern.ppm" -colorspace Gray -alpha set -channel A -fx 'i/w' +channel "$png/grey_alpha.png"
convert "$work/pattern.ppm" -colors 16 "PNG8:$png/palette.png"
convert "$work/small.ppm" -transparent red "PNG8:$png/palette_trns.png"
convert "$work/small.ppm" -transparent red "PNG24:$png/rgb_trns.png"
size=$(stat -c %s "$png/rgb8.png")
head -c $((size / 2)) "$png/rgb8.png" >"$png/cut_half.png"
head -c 33 "$png/rgb8.png" >"$png/header_only.png"

# ---- WebP ----
cwebp -quiet -q 60 "$work/pattern.ppm" -o "$webp/lossy.webp"
cwebp -quiet -lossless "$work/pattern.ppm" -o "$webp/lossless.webp"
cwebp -quiet -q 60 "$png/rgba8.png" -o "$webp/lossy_alpha.webp"
cwebp -quiet -lossless "$png/rgba8.png" -o "$webp/lossless_alpha.webp"
gif2webp -quiet "$gif/animated.gif" -o "$webp/animated.webp"
gif2webp -quiet "$gif/offset.gif" -o "$webp/offset.webp"
size=$(stat -c %s "$webp/lossy.webp")
head -c $((size / 2)) "$webp/lossy.webp" >"$webp/cut_half.webp"
head -c 30 "$webp/lossless.webp" >"$webp/header_only.webp"

# ---- Design files ----
cp fuzz/designs/*.pagimar "$out/design/"

echo "corpus: $(find "$jpeg" -type f | wc -l) JPEG, $(find "$png" -type f | wc -l) PNG," \
  "$(find "$gif" -type f | wc -l) GIF, $(find "$webp" -type f | wc -l) WebP files," \
  "$(find "$exif" -type f | wc -l) Exif payloads and" \
  "$(find "$out/design" -type f | wc -l) design files in $out"
