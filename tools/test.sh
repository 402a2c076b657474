#!/usr/bin/env bash
# test.sh -- installs what is missing, builds everything and runs every test.
# Without a display (as on CI) it starts its own Xvfb for the OpenGL and end-to-end tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh play test
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"

xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ] || [ "${CI:-}" = "true" ]; then
  for n in $(seq 90 120); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
      Xvfb ":$n" -screen 0 1280x1024x24 +extension GLX -nolisten tcp >/dev/null 2>&1 &
      xvfb_pid=$!
      export DISPLAY=":$n"
      break
    fi
  done
  for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
fi
bash tools/test-portable.sh
# The desktop entry, metainfo and Debian package are checked before the tests, so that ctest's summary
# stays the last thing printed.
bash tools/check_packaging.sh build
bash tools/test-sanitizers.sh
cd build
ctest --output-on-failure -j2 "$@"
