#!/usr/bin/env bash
# test-portable.sh -- checks that the game builds for processors other than the one at hand.
#  1. A build for the x86-64 baseline (no SSE4.1, no AVX) that runs the unit tests; the rasterizer's
#     SSE4.1, AVX2 and AVX-512 files must share no code with the rest (nothing the linker could pick from them
#     for a processor without those instructions).
#  2. The rasterizer's four builds compiled with clang as well.
#  3. A compile of the game for arm64 with clang and Debian's arm64 C and C++ headers. The libraries
#     are the host's (their headers are the same on every architecture), so nothing is linked: the
#     platform and game libraries and the program's own source are compiled.
# Run from tools/test.sh before the main test run; it leaves its builds in build-baseline/ and
# build-arm64/. Needs clang, llvm and libstdc++-12-dev-arm64-cross (tools/install-deps.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi

echo "== portable: x86-64 baseline build"
cmake -S . -B build-baseline -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS="-march=x86-64 -mtune=generic" \
  -DCMAKE_CXX_FLAGS="-march=x86-64 -mtune=generic" "${launcher[@]}" >/dev/null
ninja -C build-baseline -j"$jobs" >/dev/null
for build in sse41 avx2 avx512; do
  object="build-baseline/CMakeFiles/vp_platform.dir/src/platform/software_raster_$build.cpp.o"
  shared="$(nm -C "$object" | awk '$1 ~ /^[WVuv]$/ || $2 ~ /^[WVuv]$/')"
  if [ -n "$shared" ]; then
    echo "software_raster_$build.cpp defines code other files may use:" >&2
    echo "$shared" >&2
    exit 1
  fi
done
(cd build-baseline && ctest -L unit -j"$jobs" --output-on-failure >ctest.log 2>&1) || {
  cat build-baseline/ctest.log >&2
  exit 1
}
grep "tests passed" build-baseline/ctest.log

echo "== portable: the rasterizer built with clang"
for build in plain sse41 avx2 avx512; do
  flags=()
  [ "$build" = sse41 ] && flags=(-msse4.1)
  [ "$build" = avx2 ] && flags=(-mavx2 -mfma)
  [ "$build" = avx512 ] && flags=(-mavx2 -mfma -mavx512f -mavx512bw -mavx512vl)
  clang++ -std=c++20 -O2 -Wall -Wextra -Wno-unused-parameter -Werror -ffp-contract=off "${flags[@]}" \
    -Isrc/platform -Isrc -c "src/platform/software_raster_$build.cpp" -o /dev/null
done
echo "clang: plain, SSE4.1, AVX2 and AVX-512 builds compiled"

echo "== portable: arm64 compile with clang"
# SDL keeps its configuration header per architecture; the x86-64 copy, less its x86 intrinsics
# header, stands in for the arm64 one. It is searched after the arm64 system headers.
multiarch="$(pwd)/build-arm64/multiarch"
rm -rf "$multiarch"
mkdir -p "$multiarch/SDL2"
for header in /usr/include/x86_64-linux-gnu/SDL2/*.h; do
  grep -v 'define HAVE_IMMINTRIN_H' "$header" >"$multiarch/SDL2/$(basename "$header")"
done
cmake -S . -B build-arm64 -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR=aarch64 \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_COMPILER_TARGET=aarch64-linux-gnu -DCMAKE_CXX_COMPILER_TARGET=aarch64-linux-gnu \
  -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY -DCMAKE_AR="$(command -v llvm-ar || command -v llvm-ar-14)" \
  -DCMAKE_CXX_FLAGS="-idirafter $multiarch" -DSDL2_DIR=/usr/lib/x86_64-linux-gnu/cmake/SDL2 \
  -DCMAKE_LIBRARY_PATH=/usr/lib/x86_64-linux-gnu \
  "${launcher[@]}" >/dev/null
main_object="$(ninja -C build-arm64 -t targets all | grep -o '^[^:]*main\.cpp\.o' | head -n 1)"
ninja -C build-arm64 -j"$jobs" vp_platform vp_game "$main_object" >/dev/null
readelf -h build-arm64/CMakeFiles/vp_platform.dir/src/platform/software_raster_plain.cpp.o | grep -q AArch64
echo "arm64: platform and game libraries compiled"
