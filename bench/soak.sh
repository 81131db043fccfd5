#!/usr/bin/env bash
# The soak of the real window. Builds bench/soak_driver and pagimar-cli (-DPAGIMAR_BENCH=ON) and
# runs OPERATIONS random operations through the window under a virtual X server: number fields
# typed, texts, check boxes, choice boxes, colour and font pickers, blocks dragged with the mouse
# in the view, undo, redo, "Página clássica"/"Página moderna", "Computador"/"Celular",
# "Pré-Visualizar" and other pictures chosen through the open-picture dialog. It passes when
#   - nothing crashed and the program said no warning (Qt's messages, the pages' console);
#   - the window's memory (RSS) after the run is within 10 % of its memory after the first
#     200 operations; the memory of the web engine's processes is printed beside, not judged;
#   - the window's last files are byte for byte what pagimar-cli writes for the final design
#     (the classic preview, and the modern page against the site export);
#   - every 50 operations, once settled, the window's view matches its file in a fresh view
#     (a mismatch saves both pictures in the work folder as view-N-window.png, -fresh.png).
# The seed is printed first; SEED=N runs the same choices again.
# Usage: bench/soak.sh [OPERATIONS]   (environment: SEED, BUILD_DIR, KEEP=1 keeps the work folder
#                                       of a run that passed too, ONLY=KIND drives only that kind
#                                       of operation after the first uses, e.g. ONLY=drags)
set -euo pipefail
cd "$(dirname "$0")/.."

operations=${1:-${OPERATIONS:-2000}}
seed=${SEED:-$(($(date +%s%N) / 1000 % 1000000000))}
build=${BUILD_DIR:-build-bench-ui}

command -v xvfb-run >/dev/null || { echo "missing: xvfb-run" >&2; exit 1; }

# A fresh folder is configured as a Release build; an existing one keeps its own settings.
configure=(-DPAGIMAR_BENCH=ON)
[ -f "$build/CMakeCache.txt" ] || configure+=(-G Ninja -DCMAKE_BUILD_TYPE=Release)
cmake -S . -B "$build" "${configure[@]}" >/dev/null
cmake --build "$build" --target soak_driver pagimar-cli -j2 >/dev/null

# The work folder goes when the soak passes; a failed one keeps it, with the final design,
# the files and the whole stderr, and says where.
work=$(mktemp -d /tmp/pagimar-soak-XXXXXX)

echo "soak: seed $seed (SEED=$seed bench/soak.sh $operations runs it again)"
export QTWEBENGINE_DISABLE_SANDBOX=1
# A desktop session has its own runtime folder; without one Qt warns about it at start.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
started=$(date +%s)
status=0
# A window that hangs ends the run: ten minutes and six seconds an operation at the most.
xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" \
  timeout --kill-after=30 $((600 + operations * 6)) \
  "$build/bench/soak_driver" --cli "$build/pagimar-cli" --seed "$seed" \
  --operations "$operations" ${ONLY:+--only "$ONLY"} "$work/run" 2>"$work/stderr" || status=$?
echo "soak: $(($(date +%s) - started)) s in all"

# What the web engine's own processes wrote (they write past Qt's message handler): shown, not
# judged; the program's own messages are counted by the driver.
engine=$(grep -c -E '^\[[0-9]+:[0-9]+:' "$work/stderr" || true)
echo "soak: lines of the web engine's own processes on stderr: $engine"
grep -E '^\[[0-9]+:[0-9]+:' "$work/stderr" | sed 's/^/soak:   /' | sort | uniq -c | head -n 10 || true

if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
  echo "soak: FAIL: the run did not end in time, seed $seed" >&2
elif [ "$status" -gt 128 ]; then
  echo "soak: FAIL: the window crashed (signal $((status - 128))), seed $seed" >&2
  tail -n 20 "$work/stderr" >&2
elif [ "$status" -ne 0 ]; then
  echo "soak: FAIL, seed $seed" >&2
fi
if [ "$status" -eq 0 ] && [ "${KEEP:-0}" != 1 ]; then
  rm -rf "$work"
else
  echo "soak: work folder kept: $work"
fi
exit "$status"
