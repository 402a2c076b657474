#!/usr/bin/env bash
# test.sh [--full] [CTEST ARGUMENTS] -- installs what is missing, builds, and runs the tests.
#   (default)  the quick loop: the build in build/, then the unit tests and the quick end-to-end tests;
#              ctest arguments (e.g. -L e2e, -R e2e_settings_panel) choose other tests instead.
#   --full     what CI runs (.ci/run): the portable builds, the packaging checks, the sanitizer and fuzz
#              runs, the web version (tools/web.sh) with its tests, then every test, the slow ones too;
#              VP_WEB_TESTS=0 leaves the web version out.
# Without a display (as on CI) it starts an Xvfb for the unit tests that open a real window; each
# end-to-end test starts one of its own. ctest's summary is the last thing printed.
set -euo pipefail
cd "$(dirname "$0")/.."
full=0
if [ "${1:-}" = "--full" ]; then
  full=1
  shift
fi

if [ "$full" = 1 ]; then
  bash tools/install-deps.sh play test full
else
  bash tools/install-deps.sh play test
fi
# The full run takes the end-to-end tests one at a time (beside the unit tests), the quick loop side by side.
one_at_a_time=OFF
[ "$full" = 1 ] && one_at_a_time=ON
# The full run builds the web version too (the first time on a machine, its libraries as well) and
# adds its tests, with the browser driver from npm; VP_WEB_TESTS=0 leaves them out.
web_tests=OFF
if [ "$full" = 1 ] && [ "${VP_WEB_TESTS:-1}" != 0 ]; then
  bash tools/web.sh --build-only
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
  web_tests=ON
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVP_E2E_ONE_AT_A_TIME=$one_at_a_time -DVP_WEB_TESTS=$web_tests >/dev/null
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

# More tests at once than there are processors makes the end-to-end tests' timed key presses miss frames.
jobs=$(nproc)
if [ "$full" = 1 ]; then
  bash tools/test-portable.sh
  bash tools/check_packaging.sh
  bash tools/test-sanitizers.sh
  cd build
  ctest --output-on-failure -j"$jobs" "$@"
elif [ $# -gt 0 ]; then
  # Arguments choose the tests themselves, e.g. -R e2e_settings_panel or -L e2e.
  cd build
  ctest --output-on-failure -j"$jobs" "$@"
else
  # The slow tests and the long end-to-end tests (labels slow, long) belong to the full run.
  cd build
  ctest --output-on-failure -j"$jobs" -LE 'slow|long'
fi
