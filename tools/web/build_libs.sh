#!/usr/bin/env bash
# build_libs.sh -- builds the libraries the web version links (SDL2, FreeType, libpng, zlib, libogg,
# libvorbis) from Debian's source packages with emcc, once, into a cache outside the repository.
# Prints the folder that holds include/ and lib/ as its last line. The cache is keyed by the source
# packages' versions, the emcc version and this script, so a new Debian release, toolchain or recipe
# builds anew.
# Usage: bash tools/web/build_libs.sh   (CACHE: ${XDG_CACHE_HOME:-$HOME/.cache}/vodod-pilko-web)
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
CACHE=${VP_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vodod-pilko-web}
SOURCES=(libsdl2 freetype libpng1.6 zlib libogg libvorbis)
export NODE_PATH=/usr/share/nodejs   # Debian's emscripten finds its acorn there
JOBS=$(nproc)

mkdir -p "$CACHE/src"
cd "$CACHE/src"
# apt skips the files it already has, so a second run only checks them.
bash "$HERE/add_deb_src.sh" >&2
sandbox=()
[ "$(id -u)" -eq 0 ] && sandbox=(-o APT::Sandbox::User=root)   # the cache belongs to root, not to _apt
apt-get "${sandbox[@]}" source --download-only "${SOURCES[@]}" >/dev/null

dsc_of() {   # the newest .dsc of one source package
  ls -1 "$1"_*.dsc 2>/dev/null | sort -V | tail -n1
}
# This script's own text is part of the key: a changed recipe builds anew.
key_text="$(emcc --version | head -n1) $(sha256sum "$HERE/$(basename "$0")" | cut -c1-16)"
for s in "${SOURCES[@]}"; do
  dsc=$(dsc_of "$s")
  [ -n "$dsc" ] || { echo "build_libs.sh: no source package $s was downloaded" >&2; exit 1; }
  key_text+=" $dsc"
done
key=$(printf '%s' "$key_text" | sha256sum | cut -c1-16)
PREFIX="$CACHE/libs-$key"
if [ -f "$PREFIX/done" ]; then
  echo "$PREFIX"
  exit 0
fi

echo "Building the web libraries into $PREFIX (once; a few minutes)..." >&2
rm -rf "$PREFIX" "$CACHE/work-$key"
WORK="$CACHE/work-$key"
mkdir -p "$PREFIX/include" "$PREFIX/lib" "$WORK"
unpack() {   # unpack one source package with Debian's patches applied; prints its folder
  local dsc
  dsc=$(dsc_of "$1")
  dpkg-source --no-check -x "$CACHE/src/$dsc" "$WORK/$1" >/dev/null 2>&1
  echo "$WORK/$1"
}
FLAGS="-O2"
log() { echo "  $1" >&2; }
trap 'echo "build_libs.sh: a library failed to build; see the logs in $WORK" >&2' ERR

# SDL2, the longest (its configure step alone takes minutes), builds beside the others.
build_sdl2() {
  d=$(unpack libsdl2)
  # The configure checks' results known for this SDL2 and emcc, when they are the ones here.
  seed=()
  if grep -qxF "# for: $(dsc_of libsdl2) $(emcc --version | head -n1)" "$HERE/sdl2_checks.cmake"; then
    seed=(-C "$HERE/sdl2_checks.cmake")
  fi
  (cd "$d" && emcmake cmake "${seed[@]}" -S . -B build -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS="$FLAGS" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DCMAKE_INSTALL_PREFIX="$PREFIX" >"$WORK/sdl2.log" 2>&1 &&
    cmake --build build -j"$JOBS" >>"$WORK/sdl2.log" 2>&1 &&
    cmake --install build >>"$WORK/sdl2.log" 2>&1)
}
log "SDL2, beside the others"
build_sdl2 &
sdl2_pid=$!

# zlib and libpng are a handful of C files each: compiled directly, without their configure steps,
# whose checks each run emcc and take minutes.
log "zlib"
d=$(unpack zlib)
(cd "$d" && for c in adler32 crc32 deflate infback inffast inflate inftrees trees zutil compress uncompr \
    gzclose gzlib gzread gzwrite; do
    emcc $FLAGS -D_LARGEFILE64_SOURCE=1 -DHAVE_UNISTD_H -DHAVE_STDARG_H -c $c.c -o $c.o || exit 1
  done &&
  emar rcs "$PREFIX/lib/libz.a" ./*.o &&
  sed -e 's|^#ifdef HAVE_UNISTD_H .*|#if 1|' -e 's|^#ifdef HAVE_STDARG_H .*|#if 1|' zconf.h >"$PREFIX/include/zconf.h" &&
  cp zlib.h "$PREFIX/include/") >"$WORK/zlib.log" 2>&1

log "libpng"
d=$(unpack libpng1.6)
(cd "$d" && cp scripts/pnglibconf.h.prebuilt pnglibconf.h &&
  for c in png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset pngtrans pngwio \
    pngwrite pngwtran pngwutil; do
    emcc $FLAGS -I. -I"$PREFIX/include" -c $c.c -o $c.o || exit 1
  done &&
  emar rcs "$PREFIX/lib/libpng16.a" ./*.o &&
  mkdir -p "$PREFIX/include/libpng16" && cp png.h pngconf.h pnglibconf.h "$PREFIX/include/" &&
  cp png.h pngconf.h pnglibconf.h "$PREFIX/include/libpng16/") >"$WORK/libpng.log" 2>&1

log "FreeType"
d=$(unpack freetype)
(cd "$d" && emcmake cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS="$FLAGS" \
  -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
  -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON \
  -DZLIB_INCLUDE_DIR="$PREFIX/include" -DZLIB_LIBRARY="$PREFIX/lib/libz.a" \
  -DCMAKE_INSTALL_PREFIX="$PREFIX" >"$WORK/freetype.log" 2>&1 &&
  cmake --build build -j"$JOBS" >>"$WORK/freetype.log" 2>&1 &&
  cmake --install build >>"$WORK/freetype.log" 2>&1)

log "libogg"
d=$(unpack libogg)
# Its build checks for 16-bit types by running programs; the types are fixed on wasm.
(cd "$d" && sed -e 's/@INCLUDE_INTTYPES_H@/1/;s/@INCLUDE_STDINT_H@/1/;s/@INCLUDE_SYS_TYPES_H@/1/' \
    -e 's/@SIZE16@/int16_t/;s/@USIZE16@/uint16_t/;s/@SIZE32@/int32_t/;s/@USIZE32@/uint32_t/' \
    -e 's/@SIZE64@/int64_t/;s/@USIZE64@/uint64_t/' include/ogg/config_types.h.in >include/ogg/config_types.h &&
  emcc $FLAGS -Iinclude -c src/bitwise.c -o bitwise.o && emcc $FLAGS -Iinclude -c src/framing.c -o framing.o &&
  emar rcs "$PREFIX/lib/libogg.a" bitwise.o framing.o &&
  mkdir -p "$PREFIX/include/ogg" && cp include/ogg/ogg.h include/ogg/os_types.h include/ogg/config_types.h \
    "$PREFIX/include/ogg/") >"$WORK/libogg.log" 2>&1

log "libvorbis"
d=$(unpack libvorbis)
(cd "$d" && objs=() &&
  for c in lib/*.c; do
    case "$(basename "$c")" in barkmel.c|psytune.c|tone.c|vorbisfile.c|vorbisenc.c) continue ;; esac
    emcc $FLAGS -Iinclude -Ilib -I"$PREFIX/include" -c "$c" -o "${c%.c}.o" || exit 1
    objs+=("${c%.c}.o")
  done &&
  emar rcs "$PREFIX/lib/libvorbis.a" "${objs[@]}" &&
  emcc $FLAGS -Iinclude -I"$PREFIX/include" -c lib/vorbisfile.c -o lib/vorbisfile.o &&
  emar rcs "$PREFIX/lib/libvorbisfile.a" lib/vorbisfile.o &&
  mkdir -p "$PREFIX/include/vorbis" && cp include/vorbis/*.h "$PREFIX/include/vorbis/") >"$WORK/libvorbis.log" 2>&1

wait "$sdl2_pid" || { echo "build_libs.sh: SDL2 failed to build; see $WORK/sdl2.log" >&2; exit 1; }

for lib in libz.a libpng.a libfreetype.a libogg.a libvorbis.a libvorbisfile.a libSDL2.a; do
  if ! ls "$PREFIX"/lib/$lib >/dev/null 2>&1 && ! ls "$PREFIX"/lib/${lib%.a}*.a >/dev/null 2>&1; then
    echo "build_libs.sh: $lib was not built; see the logs in $WORK" >&2
    exit 1
  fi
done
rm -rf "$WORK"
touch "$PREFIX/done"
echo "$PREFIX"
