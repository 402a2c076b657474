#!/usr/bin/env bash
# make-deb.sh [BUILD_DIR] -- makes the Debian package: a build of the game alone in BUILD_DIR (default
# build-deb/) with Debian's hardening flags and the fonts linked to the Debian font packages, packed by
# CPack. Prints the path of the .deb as its last line.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-deb}"
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DVP_DEBIAN_PACKAGE=ON "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)" >"$build/build.log" 2>&1 || { tail -n 40 "$build/build.log"; exit 1; }
rm -f "$build"/vodod-pilko_*.deb
(cd "$build" && cpack -G DEB >cpack.log 2>&1) || { cat "$build/cpack.log"; exit 1; }
ls "$build"/vodod-pilko_*.deb
