#!/usr/bin/env bash
# check_packaging.sh BUILD_DIR -- checks what a distribution would check: the desktop entry, the
# AppStream metainfo, and the Debian package made by CPack (built here, then read by lintian).
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(cd "${1:-build}" && pwd)"

echo "desktop-file-validate"
desktop-file-validate data/packaging/*.desktop
echo "appstreamcli validate"
appstreamcli validate --no-net data/packaging/*.metainfo.xml

echo "cpack -G DEB"
rm -f "$build"/vodod-pilko_*.deb
(cd "$build" && cpack -G DEB >"$build/cpack.log" 2>&1) || { cat "$build/cpack.log"; exit 1; }
deb=$(ls "$build"/vodod-pilko_*.deb)
dpkg-deb --field "$deb" Depends
echo "lintian $(basename "$deb")"
lintian --fail-on error "$deb"
echo "packaging checks passed"
