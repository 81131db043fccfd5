#!/usr/bin/env bash
# Installs what is missing for the programs (not for the tests), builds the two programs into
# build/ and starts Pagimar in the folder that holds its manual.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --run-only
./scripts/build.sh
if [ -x build/pagimar ]; then
  cd share
  if [ "$(id -u)" -eq 0 ]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
  fi
  exec ../build/pagimar "$@"
fi
exec build/pagimar-cli --help
