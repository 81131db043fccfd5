#!/usr/bin/env bash
# The picture export benchmark. Builds bench/export_bench and pagimar-cli (Release,
# -DPAGIMAR_BENCH=ON), makes a 4000x3000 JPEG at run time and times, in one run, with medians
# over REPS repetitions:
#   (d) the whole pagimar-cli PICTURE process: a picture choice (decode, stamps and both encodes
#       overlapped on two threads), the preview page, start-up and exit;
#   (a) our own calls in-process after a warm-up: LoadPicture + EscreveImg one after the other
#       (what a later preview does after the decode), and the pipelined picture choice
#       (LoadAndComposePictures + WriteEncodedPictures); the sequential way also as a whole
#       process;
#   (b) the libjpeg-turbo floor: djpeg, then cjpeg -quality 75 of the whole and
#       cjpeg -quality 90 of the bottom two rows;
#   (c) ImageMagick's convert doing the same work in one command: the strip, three titles with
#       shadows, two encodes.
# Then the ratios, the picture choice's (d)/(b) against its target of 0.55, and the peak memory
# of (d) against the sequential decode + export as a whole process.
# Usage: bench/run_bench.sh [REPS]   (environment: WIDTH, HEIGHT, BUILD_DIR, CONVERT)
set -euo pipefail
cd "$(dirname "$0")/.."

reps=${1:-${REPS:-9}}
width=${WIDTH:-4000}
height=${HEIGHT:-3000}
build=${BUILD_DIR:-build-bench}
# The real ImageMagick binary when a wrapper stands in front of it in the PATH.
convert_cmd=${CONVERT:-$(command -v convert-im6.q16 || command -v convert)}

for tool in djpeg cjpeg "$convert_cmd"; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPAGIMAR_BENCH=ON \
      -DPAGIMAR_BUILD_UI=OFF -DPAGIMAR_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target export_bench pagimar-cli >/dev/null
bench_exe="$build/bench/export_bench"
cli_exe="$build/pagimar-cli"

# tmpfs when there is one, so that the disk does not time the PPM of (b).
base=/tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && base=/dev/shm
work=$(mktemp -d "$base/pagimar-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "Making a ${width}x${height} JPEG (plasma:fractal, quality 92)..."
"$convert_cmd" -seed 1 -size "${width}x${height}" plasma:fractal -quality 92 "$work/layout.jpg"
echo "  $(stat -c %s "$work/layout.jpg") bytes"

# Microseconds from bash itself: no process is started to read the clock, so the intervals
# hold only the commands timed.
now_us() { now=${EPOCHREALTIME/[.,]/}; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f\n", (b - a) / 1e3 }'; }
# Each timed command starts on a quiet machine: the memory the previous one gave back is
# dealt with by the kernel first, instead of in the next command's time.
settle() { sleep 0.2; }

# All measurements are interleaved, one of each per repetition, so that a busy moment of the
# machine weighs on every column alike.

# The default stamps of EscreveImg for (c): the block titles 45 px above their blocks with the
# shadow 4 px left and 3 px lower, the page title with its shadow 5 px left and 5 px lower.
# ImageMagick's -annotate places the baseline, so the positions are shifted by about an ascent.
im_titles=(-font Liberation-Sans
  -pointsize 37 -fill black -annotate +10+295 Posts  -fill blue -annotate +14+292 Posts
  -fill black -annotate +540+195 Perfil -fill blue -annotate +544+192 Perfil
  -pointsize 12 -fill black -annotate +10+33 "Meu Blog" -fill blue -annotate +15+28 "Meu Blog")

a_runs=() a_load_runs=() a_export_runs=() a_first_runs=() a_rss_kib=0
p_runs=() a_proc=() d=() b=() c=()
mkdir -p "$work/d"
cp "$work/layout.jpg" "$work/d/layout.jpg"
d_rss_kib=0
for ((i = 0; i < reps; i++)); do
  # (a) in-process: a warm-up run, then two timed runs; their median is this repetition's.
  read -r _ ms _ load_ms _ export_ms _ first_ms _ rss _ _ _ _ \
    < <("$bench_exe" "$work/layout.jpg" "$work/a" 2 | tail -n 1)
  a_runs+=("$ms") a_load_runs+=("$load_ms") a_export_runs+=("$export_ms") a_first_runs+=("$first_ms")
  ((rss > a_rss_kib)) && a_rss_kib=$rss
  read -r _ ms _ < <("$bench_exe" "$work/layout.jpg" "$work/p" 2 pipelined | tail -n 1)
  p_runs+=("$ms")

  # (a) as a whole process: start-up, fontconfig, one load + export, exit.
  settle
  now_us; t0=$now
  "$bench_exe" "$work/layout.jpg" "$work/a1" 0 >/dev/null
  now_us; t1=$now
  a_proc+=("$(elapsed "$t0" "$t1")")

  # (d) the whole pagimar-cli process: picture choice, export, preview page.
  settle
  now_us; t0=$now
  "$cli_exe" "$work/d/layout.jpg" >/dev/null
  now_us; t1=$now
  d+=("$(elapsed "$t0" "$t1")")

  # (b) the libjpeg-turbo floor.
  settle
  now_us; t0=$now
  djpeg -ppm -outfile "$work/b.ppm" "$work/layout.jpg"
  cjpeg -quality 75 -baseline -outfile "$work/b.jpg" "$work/b.ppm"
  { printf 'P6\n%d 2\n255\n' "$width"; tail -c $((width * 6)) "$work/b.ppm"; } >"$work/b_strip.ppm"
  cjpeg -quality 90 -baseline -outfile "$work/b_fnd.jpg" "$work/b_strip.ppm"
  now_us; t1=$now
  b+=("$(elapsed "$t0" "$t1")")

  # (c) ImageMagick.
  settle
  now_us; t0=$now
  "$convert_cmd" "$work/layout.jpg" \
    \( +clone -crop "${width}x2+0+$((height - 2))" +repage -quality 90 -write "$work/c_fnd.jpg" +delete \) \
    "${im_titles[@]}" -quality 75 "$work/c.jpg"
  now_us; t1=$now
  c+=("$(elapsed "$t0" "$t1")")
done

# The oracle check of the benchmark's own output: our strip equals cjpeg's.
if cmp -s "$work/a/1image_fnd.jpg" "$work/b_fnd.jpg"; then strip_check="identical"; else strip_check="DIFFERENT"; fi
# The pipelined picture choice writes the very bytes of the sequential export.
pipe_check="identical"
for f in 1image.jpg 1image_fnd.jpg; do
  cmp -s "$work/a/$f" "$work/p/$f" && cmp -s "$work/a/$f" "$work/d/images/$f" || pipe_check="DIFFERENT"
done

a_ms=$(printf '%s\n' "${a_runs[@]}" | median)
p_ms=$(printf '%s\n' "${p_runs[@]}" | median)
a_load=$(printf '%s\n' "${a_load_runs[@]}" | median)
a_export=$(printf '%s\n' "${a_export_runs[@]}" | median)
a_first=$(printf '%s\n' "${a_first_runs[@]}" | median)
a_proc_ms=$(printf '%s\n' "${a_proc[@]}" | median)
d_ms=$(printf '%s\n' "${d[@]}" | median)
d_rss_kib=$(/usr/bin/time -f %M "$cli_exe" "$work/d/layout.jpg" 2>&1 >/dev/null | tail -n 1)
d_rss_mib=$(awk -v k="$d_rss_kib" 'BEGIN { printf "%.1f\n", k / 1024 }')
# The same picture decoded and exported one step after the other, as a whole process: the
# memory a picture choice took before it was pipelined.
s_rss_kib=$(/usr/bin/time -f %M "$bench_exe" "$work/layout.jpg" "$work/s" 0 2>&1 >/dev/null | tail -n 1)
s_rss_mib=$(awk -v k="$s_rss_kib" 'BEGIN { printf "%.1f\n", k / 1024 }')
b_ms=$(printf '%s\n' "${b[@]}" | median)
c_ms=$(printf '%s\n' "${c[@]}" | median)
target_mib=$(awk -v w="$width" -v h="$height" 'BEGIN { printf "%.1f\n", (2.5 * w * h * 3) / 1048576 + 40 }')
rss_mib=$(awk -v k="$a_rss_kib" 'BEGIN { printf "%.1f\n", k / 1024 }')

echo
echo "Medians over $reps runs, ${width}x${height}, $(nproc) cores; ImageMagick: $convert_cmd"
printf '  %-60s %8s ms\n' "(d) pagimar-cli PICTURE, whole process (pipelined)" "$d_ms"
printf '  %-60s %8s ms\n' "(a) ours in-process, sequential (load $a_load + export $a_export)" "$a_ms"
printf '  %-60s %8s ms\n' "(a) ours in-process, pipelined picture choice" "$p_ms"
printf '  %-60s %8s ms\n' "(a) ours, sequential, whole process" "$a_proc_ms"
printf '  %-60s %8s ms\n' "(b) djpeg + cjpeg -q75 + cjpeg -q90 strip" "$b_ms"
printf '  %-60s %8s ms\n' "(c) ImageMagick convert" "$c_ms"
awk -v d="$d_ms" -v b="$b_ms" 'BEGIN {
  r = d / b
  printf "  picture choice, whole pagimar-cli process: (d)/(b) = %.2f   (target <= 0.55: %s)\n", r, r <= 0.55 ? "met" : "NOT met"
}'
awk -v a="$a_ms" -v p="$p_ms" -v ap="$a_proc_ms" -v b="$b_ms" -v c="$c_ms" -v d="$d_ms" 'BEGIN {
  printf "  (a)/(b): %.2f sequential in-process, %.2f pipelined in-process, %.2f whole process\n", a / b, p / b, ap / b
  printf "  (c)/(d): %.2f, (c)/(a): %.2f in-process   (target >= 2.5)\n", c / d, c / a
}'
awk -v d="$d_rss_mib" -v s="$s_rss_mib" 'BEGIN {
  printf "  (d) pagimar-cli peak memory: %.1f MiB; sequential decode + export, whole process: %.1f MiB   (target: no higher: %s)\n", d, s, d <= s ? "met" : "NOT met"
}'
echo "  (a) in-process warm-up run (pays fontconfig set-up and first-touch memory): $a_first ms"
echo "  (a) peak memory: $rss_mib MiB   (target <= $target_mib MiB = 2.5 x w x h x 3 + 40 MiB)"
echo "  strip file against cjpeg's: $strip_check; pipelined pictures (in-process and pagimar-cli) against the sequential export's: $pipe_check"
