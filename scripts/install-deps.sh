#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the program and the tests need; only those
# that are missing, through sudo when not run as root.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-webengine-dev qt6-webchannel-dev
  libjpeg62-turbo-dev libpng-dev libgif-dev libwebp-dev libpixman-1-dev libfreetype-dev libfontconfig-dev fonts-liberation2 fonts-dejavu-core
  fonts-noto-color-emoji
  libgtest-dev libbenchmark-dev nlohmann-json3-dev
  xvfb xauth imagemagick libjpeg-turbo-progs webp time
  chromium libxml2-dev
  libminizip-dev libzip-dev libpng-dev wordpress mariadb-server php-cli php-mysql curl
  clang libclang-rt-14-dev
  xdg-utils qt6-translations-l10n qt6-image-formats-plugins
  dpkg-dev file lintian desktop-file-utils appstream librsvg2-bin
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
