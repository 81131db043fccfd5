#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the program and the tests need; only those
# that are missing, through sudo when not run as root. Then installs the judges' pinned npm
# packages (tests/judges) with npm ci when they are missing or older than the lockfile.
#
#   scripts/install-deps.sh              everything: the programs, the tests, the package
#   scripts/install-deps.sh --run-only   only what building and running the two programs needs
set -euo pipefail
cd "$(dirname "$0")/.."

run_only=0
case "${1:-}" in
  --run-only) run_only=1 ;;
  "") ;;
  *)
    echo "usage: scripts/install-deps.sh [--run-only]" >&2
    exit 2
    ;;
esac

# What the two programs are built with (tests off) and what they use when they run: fonts for
# the titles, the Portuguese Qt dialogs, the desktop's opener for the browser and the editor.
run_packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-webengine-dev qt6-webchannel-dev
  libjpeg62-turbo-dev libpng-dev libgif-dev libwebp-dev libpixman-1-dev libfreetype-dev libfontconfig-dev fonts-liberation2 fonts-dejavu-core
  fonts-noto-color-emoji fonts-droid-fallback
  nlohmann-json3-dev libminizip-dev libicu-dev
  xdg-utils qt6-translations-l10n qt6-image-formats-plugins
)

# The tests, the benchmark, the fuzz build and the package's checks.
test_packages=(
  libgtest-dev libbenchmark-dev
  xvfb xauth imagemagick libjpeg-turbo-progs webp time
  chromium libxml2-dev libgumbo-dev
  libzip-dev wordpress mariadb-server php-cli php-mysql curl
  hugo
  clang libclang-rt-14-dev
  dpkg-dev file lintian desktop-file-utils appstream librsvg2-bin
  nodejs npm default-jre-headless
  # node-gyp's tools and Node.js's headers: the opt-in Ghost test builds Ghost's sqlite3
  make python3 libnode-dev
)

packages=("${run_packages[@]}")
if [ "$run_only" -eq 0 ]; then
  packages+=("${test_packages[@]}")
fi

# Found on the machine in another form: a Node.js build that carries its own npm and headers
# (and conflicts with Debian's npm and libnode-dev packages), a Java runtime of another package.
provided() {
  case "$1" in
    npm) command -v npm >/dev/null ;;
    libnode-dev) [ -f /usr/include/node/node.h ] ;;
    default-jre-headless) command -v java >/dev/null ;;
    *) return 1 ;;
  esac
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" &&
    ! provided "$p"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -ne 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if [ "$run_only" -eq 1 ]; then
  exit 0
fi

# The judges' packages, exactly as the lockfile pins them. Their install scripts do not run:
# none is needed, and one would fetch a Java runtime (Debian's is used) or a browser.
judges=tests/judges
stamp=$judges/node_modules/.pagimar-lockfile
if ! cmp -s "$judges/package-lock.json" "$stamp"; then
  echo "Installing the judges' npm packages in $judges"
  (cd "$judges" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund)
  cp "$judges/package-lock.json" "$stamp"
fi
