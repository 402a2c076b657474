#!/usr/bin/env bash
# check_packaging.sh -- checks what a distribution would check: the desktop entry, the AppStream
# metainfo, and the Debian package made by tools/make-deb.sh (in build-deb/), read by lintian, which
# must find nothing to warn about.
set -euo pipefail
cd "$(dirname "$0")/.."

echo "desktop-file-validate"
desktop-file-validate data/packaging/*.desktop
echo "appstreamcli validate"
appstreamcli validate --no-net data/packaging/*.metainfo.xml

echo "tools/make-deb.sh"
deb="$(bash tools/make-deb.sh build-deb | tail -n 1)"
echo "Depends: $(dpkg-deb --field "$deb" Depends)"
echo "lintian $(basename "$deb")"
lintian --fail-on error,warning --display-info "$deb"
echo "packaging checks passed"
