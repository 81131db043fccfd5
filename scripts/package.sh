#!/usr/bin/env bash
# Installs what is missing, builds a Release tree and makes the Debian package:
#
#   scripts/package.sh [BUILD_DIR [OUT_DIR]]      (build-package and dist by default)
#
# leaves exactly one pagimar_<version>_<arch>.deb in OUT_DIR and prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$(realpath -m "${1:-build-package}")
out=$(realpath -m "${2:-dist}")

./scripts/install-deps.sh

# Debian's own optimisation (-O2) and hardening flags, without -g: the package ships its
# programs stripped. They replace the Release flags but for -DNDEBUG; CMake does not read
# CPPFLAGS, so those go in with the compile flags.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CFLAGS_MAINT_STRIP=-g \
        DEB_CXXFLAGS_MAINT_STRIP=-g dpkg-buildflags --export=sh)"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
      -DPAGIMAR_BUILD_UI=ON -DPAGIMAR_BUILD_TESTS=OFF -DPAGIMAR_FUZZ=OFF -DPAGIMAR_BENCH=OFF \
      -DCMAKE_C_FLAGS="$CPPFLAGS $CFLAGS" -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" \
      -DCMAKE_C_FLAGS_RELEASE=-DNDEBUG -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG \
      -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS"
cmake --build "$build" -j "$(nproc)"

# CPack stages and writes into the build tree; only the finished package moves to OUT_DIR.
rm -rf "$build/cpack"
(cd "$build" && cpack -G DEB -B "$build/cpack")
debs=("$build"/cpack/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "package.sh: expected one .deb in $build/cpack, found: ${debs[*]}" >&2
  exit 1
fi
mkdir -p "$out"
rm -f "$out"/pagimar_*.deb
mv "${debs[0]}" "$out/"
echo "$out/$(basename "${debs[0]}")"
