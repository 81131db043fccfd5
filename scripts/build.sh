#!/usr/bin/env bash
# Configures build/ for the two programs, with the tests off, and builds only them:
# build/pagimar and build/pagimar-cli. Arguments go to the configure step. scripts/test.sh
# configures the same folder with the tests on again.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAGIMAR_BUILD_TESTS=OFF \
      "$@" >/dev/null
targets=(pagimar-cli)
# The window is built where the configuration has it (PAGIMAR_BUILD_UI).
if cmake -L -N build 2>/dev/null | grep -q '^PAGIMAR_BUILD_UI:BOOL=ON$'; then
  targets+=(pagimar)
fi
cmake --build build --target "${targets[@]}"
