#!/usr/bin/env bash
# Installs Ghost (the version below) from the npm registry into a cache folder outside the
# build, once: later runs find it there and return at once. The first run takes a quarter of
# an hour or more (sqlite3 is compiled against the Node.js headers in /usr/include/node).
# Prints the folder on its last line. An interrupted install leaves only a .partial folder,
# which the next run starts over.
#
# Usage: install_ghost.sh [FOLDER]
#   FOLDER defaults to ${XDG_CACHE_HOME:-~/.cache}/pagimar/ghost-VERSION
# Exit 0 installed, 1 the install failed.
set -euo pipefail

version=5.130.4
folder=${1:-${XDG_CACHE_HOME:-$HOME/.cache}/pagimar/ghost-$version}

# A finished install carries this file (written last).
done_mark=.pagimar-installed
if [ -f "$folder/$done_mark" ]; then
  echo "$folder"
  exit 0
fi

partial=$folder.partial
rm -rf "$partial"
mkdir -p "$partial"
cd "$partial"
# Native packages build against the headers of the Node.js that runs them, never fetched ones.
export npm_config_nodedir=/usr

echo "Fetching ghost@$version" >&2
tarball=$(npm pack "ghost@$version" --silent | tail -n 1)
tar -xzf "$tarball" --strip-components=1
rm -f "$tarball"

# The development packages are not needed to run it, and one of them comes from a code host
# that cannot be reached from here.
node -e '
  const fs = require("fs");
  const p = JSON.parse(fs.readFileSync("package.json", "utf8"));
  delete p.devDependencies;
  fs.writeFileSync("package.json", JSON.stringify(p, null, 2) + "\n");
'

echo "Installing Ghost's packages" >&2
npm install --omit=dev --legacy-peer-deps --no-audit --no-fund >&2
# sqlite3 must run its install script: it is built from source (its prebuilt binaries come
# from that code host too). An npm that runs every install script (before 11) has no list.
npm approve-scripts --no-allow-scripts-pin sqlite3 >&2 ||
  echo "(this npm keeps no list of allowed install scripts)" >&2
echo "Building sqlite3" >&2
npm_config_build_from_source=true npm rebuild sqlite3 >&2
node -e 'require("sqlite3")' >&2

touch "$done_mark"
cd ..
rm -rf "$folder"
mv "$partial" "$folder"
echo "$folder"
