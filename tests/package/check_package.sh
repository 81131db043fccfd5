#!/usr/bin/env bash
# Builds the .deb with scripts/package.sh into BUILD_DIR and OUT_DIR and checks what a user
# gets from it: the files and where they go, the control fields, the desktop entry and the
# AppStream metadata through their validators, the icon sizes, and no lintian error.
#
#   check_package.sh BUILD_DIR OUT_DIR      (exit 77: skipped, PAGIMAR_TEST_PACKAGE is not 1)
set -euo pipefail
if [ "${PAGIMAR_TEST_PACKAGE:-}" != 1 ]; then
  echo "skipped: set PAGIMAR_TEST_PACKAGE=1 to build and check the Debian package"
  exit 77
fi
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
deb=$("$source_dir/scripts/package.sh" "$1" "$2" | tail -n 1)
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

expected=(
  /usr/bin/pagimar
  /usr/bin/pagimar-cli
  /usr/share/pagimar/manual.htm
  /usr/share/applications/pagimar.desktop
  /usr/share/mime/packages/pagimar.xml
  /usr/share/metainfo/org.example.pagimar.metainfo.xml
  /usr/share/icons/hicolor/scalable/apps/pagimar.svg
  /usr/share/man/man1/pagimar.1.gz
  /usr/share/man/man1/pagimar-cli.1.gz
  /usr/share/bash-completion/completions/pagimar-cli
  /usr/share/doc/pagimar/copyright
  /usr/share/doc/pagimar/changelog.Debian.gz
)
for size in 16 32 48 64 128 256; do
  expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/pagimar.png")
done
for path in "${expected[@]}"; do
  [ -f "$unpacked$path" ] || fail "$path is not in the package"
done
# Anything outside /usr, or a leftover of the build machine, is a packaging fault.
stray=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v -e '^\./$' -e '^\./usr/' || true)
[ -z "$stray" ] || fail "files outside /usr: $stray"
dpkg-deb -c "$deb" | grep -q -F -e "$1" -e '/home/' && fail "a build path leaked into the file list"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = pagimar ] || fail "Package is $(field Package)"
version=$(sed -n 's/^project(pagimar VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
[ "$(field Version)" = "$version" ] || fail "Version $(field Version), project $version"
depends=$(field Depends)
for dep in fonts-liberation2 fonts-dejavu-core qt6-translations-l10n qt6-image-formats-plugins \
           libqt6webenginewidgets6 libjpeg62-turbo libgif7; do
  [[ "$depends" == *"$dep"* ]] || fail "Depends lacks $dep: $depends"
done
[[ "$(field Maintainer)" == *@* ]] || fail "Maintainer has no address"

desktop=$unpacked/usr/share/applications/pagimar.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -qx 'Exec=pagimar %f' "$desktop" || fail "the desktop entry does not start pagimar by name"
grep -q '^MimeType=.*application/x-pagimar-design;' "$desktop" || fail "no design file type"
grep -q '^Path=' "$desktop" && fail "the desktop entry sets a working folder"
appstreamcli validate --no-net "$unpacked"/usr/share/metainfo/*.xml || fail "appstreamcli"

for size in 16 32 48 64 128 256; do
  file "$unpacked/usr/share/icons/hicolor/${size}x${size}/apps/pagimar.png" |
    grep -q "PNG image data, $size x $size," || fail "the ${size}x${size} icon has another size"
done
bash -n "$unpacked/usr/share/bash-completion/completions/pagimar-cli" || fail "completion syntax"

lintian --fail-on error "$deb" || fail "lintian errors"

[ "$failures" -eq 0 ] || exit 1
echo "$deb: every check passed"
