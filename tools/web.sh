#!/usr/bin/env bash
# web.sh [--build-only] [--port N] -- the game in the browser: installs what is missing, builds the
# libraries once into a cache outside the repository (tools/web/build_libs.sh), builds the web version
# into build-web/site/ and serves it at http://127.0.0.1:8000/ (Ctrl+C stops).
#   --build-only  builds and stops (CI and the tests)
#   --port N      serves on port N instead
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
build_only=0
port=8000
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) build_only=1 ;;
    --port) port=$2; shift ;;
    *) echo "web.sh: unknown option '$1' (--build-only, --port N)" >&2; exit 2 ;;
  esac
  shift
done

bash tools/install-deps.sh web
export NODE_PATH=/usr/share/nodejs   # Debian's emscripten needs its acorn from there
libs=$(bash tools/web/build_libs.sh | tail -n1)

OUT=build-web
SITE=$OUT/site
jobs=$(nproc)
if [ ! -f "$OUT/cmake/CMakeCache.txt" ] || ! grep -q "^VP_WEB_LIBS:PATH=$libs\$" "$OUT/cmake/CMakeCache.txt"; then
  echo "Configuring the web build..."
  emcmake cmake -S tools/web -B "$OUT/cmake" -DCMAKE_BUILD_TYPE=Release -DVP_WEB_LIBS="$libs" >"$OUT.configure.log" 2>&1 ||
    { cat "$OUT.configure.log" >&2; exit 1; }
  mv "$OUT.configure.log" "$OUT/cmake/configure.log"
fi
echo "Building the game for the web..."
if ! cmake --build "$OUT/cmake" -j"$jobs" >"$OUT/build.log" 2>&1; then
  grep -v '^\[' "$OUT/build.log" >&2
  echo "web.sh: the web build failed (the whole log: $OUT/build.log)" >&2
  exit 1
fi

mkdir -p "$SITE/fonts"
# The data tree as one package the page downloads with a progress bar; remade when a file changed.
if [ ! -f "$SITE/game.data" ] || [ -n "$(find data/Files -newer "$SITE/game.data" -print -quit)" ]; then
  echo "Packing the data tree..."
  python3 /usr/share/emscripten/tools/file_packager.py "$SITE/game.data" --preload "data/Files@/game/Files" \
    --exclude '*LICENSE*' --exclude 'FONTS.txt' --js-output="$SITE/data.js" >/dev/null
fi
for f in game.js game.wasm game-simd.js game-simd.wasm; do
  cp -p "$OUT/cmake/$f" "$SITE/$f"
done
cp -p tools/web/site/index.html tools/web/site/page.js tools/web/site/page.css "$SITE/"
cp -p data/icons/64x64/vodod-pilko.png "$SITE/icon.png"
cp -p LICENSE "$SITE/LICENSE.txt"
cp -p LICENSE-ASSETS "$SITE/LICENSE-ASSETS.txt"
# The fonts' licences, and a list of them for the page's link.
{
  echo "<!DOCTYPE html><meta charset=utf-8><title>Fonts</title><h1>The game's fonts and their licences</h1><ul>"
  for lic in data/Files/Common/*LICENSE* data/Files/Common/FONTS.txt; do
    [ -f "$lic" ] || continue
    name=$(basename "$lic" .txt).txt
    cp -p "$lic" "$SITE/fonts/$name"
    echo "<li><a href=\"${name// /%20}\">$name</a></li>"
  done
  echo "</ul>"
} >"$SITE/fonts/index.html"

# Compressed copies beside the files, sent to browsers that accept gzip.
find "$SITE" -type f \( -name '*.js' -o -name '*.wasm' -o -name '*.data' -o -name '*.html' -o -name '*.css' \
  -o -name '*.txt' \) | while read -r f; do
  if [ ! -f "$f.gz" ] || [ "$f" -nt "$f.gz" ]; then gzip -9 -n -k -f "$f"; fi
done
echo "The web version is in $SITE/"
[ "$build_only" = 1 ] && exit 0
exec python3 tools/web/serve.py "$ROOT/$SITE" "$port"
