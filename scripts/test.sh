#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the core under
# AddressSanitizer and UndefinedBehaviorSanitizer first, then the whole suite (window tests
# under a virtual X server). Ends with ctest's summary line.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

jobs=$(nproc)

# The Qt-free core under the sanitizers (the WordPress run, a whole site in a browser, the
# web's checkers on the exported site and Ghost run once, in the shipping build below).
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPAGIMAR_SANITIZE=ON \
      -DPAGIMAR_BUILD_UI=OFF -DPAGIMAR_WERROR=ON -DPAGIMAR_BUILD_TESTS=ON
cmake --build build-asan -j "$jobs"
asan_status=0
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE 'wordpress|judges|^ghost$' ||
  asan_status=$?

# Everything, as it ships; the tests on again where scripts/build.sh turned them off.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAGIMAR_WERROR=ON \
      -DPAGIMAR_BUILD_TESTS=ON
cmake --build build -j "$jobs"
export QTWEBENGINE_DISABLE_SANDBOX=1
main_status=0
# Every test runs once, so a flaky test shows.
xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" \
  ctest --test-dir build --output-on-failure -j "$jobs" -LE 'window|package|^ghost$' ||
  main_status=$?
# The Debian package is built and checked only when asked for: it is a whole Release build.
if [ "${PAGIMAR_TEST_PACKAGE:-0}" = 1 ]; then
  ctest --test-dir build --output-on-failure -L package || main_status=$?
fi
# Ghost's theme in a real Ghost only when asked for: its first run installs Ghost from the npm
# registry into ~/.cache/pagimar (about a quarter of an hour).
if [ "${PAGIMAR_TEST_GHOST:-0}" = 1 ]; then
  ctest --test-dir build --output-on-failure -L '^ghost$' || main_status=$?
fi
# The window tests one at a time: each starts a browser of its own.
xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" \
  ctest --test-dir build --output-on-failure -L window || main_status=$?

if [ "$asan_status" -ne 0 ]; then
  echo "The sanitizer run failed (see above)." >&2
  ctest --test-dir build-asan --rerun-failed 2>/dev/null | tail -n 1 || true
  exit "$asan_status"
fi
exit "$main_status"
