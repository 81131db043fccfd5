#!/usr/bin/env bash
# The live preview's latency in the real window. Builds bench/preview_latency (-DPAGIMAR_BENCH=ON)
# and starts it under a virtual X server with a 2-megapixel layout picture (1600x1250). It
# changes a design value (the page title's place, so the pictures are composed again) CHANGES
# times, each once the previous preview has shown and a quiet moment has passed, and measures
# from the change to the view's finished load of the new page (p50, p95); then the view alone
# reloading the same finished files CHANGES times (the floor, p50); then CHANGES changes of the
# page alone (the blocks' opacity), which keep the pictures already written; and, with a 1 ms
# timer, the longest time the window's event loop was held while the changes ran.
# Targets: p50 / floor at most 1.5, longest stall at most 50 ms.
# Usage: bench/preview_latency.sh [CHANGES]   (environment: BUILD_DIR, WIDTH, HEIGHT, QUIET_MS)
set -euo pipefail
cd "$(dirname "$0")/.."

changes=${1:-${CHANGES:-30}}
width=${WIDTH:-1600}
height=${HEIGHT:-1250}
quiet=${QUIET_MS:-400}
build=${BUILD_DIR:-build-bench-ui}

command -v xvfb-run >/dev/null || { echo "missing: xvfb-run" >&2; exit 1; }

# A fresh folder is configured as a Release build; an existing one keeps its own settings.
configure=(-DPAGIMAR_BENCH=ON)
[ -f "$build/CMakeCache.txt" ] || configure+=(-G Ninja -DCMAKE_BUILD_TYPE=Release)
cmake -S . -B "$build" "${configure[@]}" >/dev/null
cmake --build "$build" --target preview_latency -j2 >/dev/null

# tmpfs when there is one, as the other benchmark does.
base=/tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && base=/dev/shm
work=$(mktemp -d "$base/pagimar-latency-XXXXXX")
trap 'rm -rf "$work"' EXIT

export QTWEBENGINE_DISABLE_SANDBOX=1
xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" \
  "$build/bench/preview_latency" --width "$width" --height "$height" --changes "$changes" \
  --quiet "$quiet" "$work" 2> >(grep -v -e '^$' -e 'crbug' -e 'Fontconfig' >&2)
