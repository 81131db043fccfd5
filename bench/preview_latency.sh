#!/usr/bin/env bash
# The live preview's latency in the real window. Builds bench/preview_latency (-DPAGIMAR_BENCH=ON)
# and starts it under a virtual X server with a 2-megapixel layout picture (1600x1250). It
# changes a design value (the page title's place, so the pictures are composed again) CHANGES
# times, each once the previous preview has shown and a quiet moment has passed, and measures
# from the change to the view's finished load of the new page (p50, p95); then the view alone
# reloading the same finished files CHANGES times (the floor, p50); then CHANGES changes of the
# page alone (the blocks' opacity), which keep the pictures already written; and, with a 1 ms
# timer, the longest time the window's event loop was held while the changes ran. A change of
# the page alone is timed to the first frame the page paints with it (requestAnimationFrame,
# told over the web channel). Where the window's thread was while it was held longer than a
# frame is sampled and printed ("stall profile:" lines). Last, the start-up: STARTS launches each of the program's window
# (bench/startup_window, the program's own main) and of a bare QWebEngineView in a QMainWindow
# (bench/bare_view), taken in turns, each from its launch to the first frame of the manual
# painted (p50).
# Targets: style change p50 at most 16.7 ms and p95 at most 33 ms; picture change p50 / view
# reload at most 1.0; longest stall at most 50 ms; start-up ratio at most 1.25.
# Usage: bench/preview_latency.sh [CHANGES]
#        (environment: BUILD_DIR, WIDTH, HEIGHT, QUIET_MS, STARTS)
set -euo pipefail
cd "$(dirname "$0")/.."

changes=${1:-${CHANGES:-30}}
starts=${STARTS:-10}
width=${WIDTH:-1600}
height=${HEIGHT:-1250}
quiet=${QUIET_MS:-400}
build=${BUILD_DIR:-build-bench-ui}

command -v xvfb-run >/dev/null || { echo "missing: xvfb-run" >&2; exit 1; }

# A fresh folder is configured as a Release build; an existing one keeps its own settings.
configure=(-DPAGIMAR_BENCH=ON)
[ -f "$build/CMakeCache.txt" ] || configure+=(-G Ninja -DCMAKE_BUILD_TYPE=Release)
cmake -S . -B "$build" "${configure[@]}" >/dev/null
cmake --build "$build" --target preview_latency startup_window bare_view -j2 >/dev/null

# tmpfs when there is one, as the other benchmark does.
base=/tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && base=/dev/shm
work=$(mktemp -d "$base/pagimar-latency-XXXXXX")
trap 'rm -rf "$work"' EXIT

export QTWEBENGINE_DISABLE_SANDBOX=1
xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" \
  "$build/bench/preview_latency" --width "$width" --height "$height" --changes "$changes" \
  --quiet "$quiet" "$work" 2> >(grep -v -e '^$' -e 'crbug' -e 'Fontconfig' >&2)

# Start-up. Both find the same manual; both keep their settings and data in a folder of the
# run's own. The launch time is taken just before each exec.
mkdir -p "$work/home/config" "$work/home/data" "$work/home/cache"
manual=$(realpath share/manual.htm)
export XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data XDG_CACHE_HOME=$work/home/cache
xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" bash -c '
  set -euo pipefail
  build=$1 manual=$2 starts=$3 work=$4
  launch() { # NAME COMMAND...: prints NAME and the milliseconds to the first paint
    local name=$1; shift
    local t0 painted
    t0=$(date +%s%N)
    painted=$("$@" 2>/dev/null | sed -n "s/^painted //p")
    [ -n "$painted" ] || { echo "$name did not paint" >&2; exit 1; }
    echo "$name $(( (painted - t0) / 1000000 ))"
  }
  # One launch each, unmeasured: the libraries and fonts come into the page cache.
  (cd "$(dirname "$manual")" && "$build/bench/startup_window" >/dev/null 2>&1) || true
  "$build/bench/bare_view" "$manual" >/dev/null 2>&1 || true
  for i in $(seq "$starts"); do
    (cd "$(dirname "$manual")" && launch pagimar "$build/bench/startup_window")
    launch bare "$build/bench/bare_view" "$manual"
  done
' startup "$(realpath "$build")" "$manual" "$starts" "$work" > "$work/starts.txt"
awk '
  function p50(list, n,    i, j, t) { # nearest rank
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (list[j] < list[i]) { t = list[i]; list[i] = list[j]; list[j] = t }
    return list[int((n + 1) / 2)]
  }
  $1 == "pagimar" { a[++na] = $2 } $1 == "bare" { b[++nb] = $2 }
  END {
    # The launches one by one on stderr: the figures stay the last two lines of stdout.
    printf "start-up (ms): pagimar" > "/dev/stderr"
    for (i = 1; i <= na; i++) printf " %d", a[i] > "/dev/stderr"
    printf "; bare view" > "/dev/stderr"
    for (i = 1; i <= nb; i++) printf " %d", b[i] > "/dev/stderr"
    printf "\n" > "/dev/stderr"
    pa = p50(a, na); pb = p50(b, nb)
    printf "start-up: pagimar %d ms, bare view %d ms, ratio %.2f\n", pa, pb, pa / pb
  }' "$work/starts.txt"
