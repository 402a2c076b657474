#!/usr/bin/env bash
# test-sanitizers.sh -- the hardening runs: any sanitizer report or fuzz finding fails them.
#  1. Every unit test, and the end-to-end play sessions, once more in an AddressSanitizer +
#     UndefinedBehaviorSanitizer build (build-asan/), where the first report ends the program.
#  2. Every fuzz target of tests/fuzz/ for FUZZ_SECONDS (default 60) on its corpus, built with clang
#     (build-fuzz/); skipped with a message when clang is not installed.
# Run from tools/test.sh before the main test run. The fuzz targets work in a scratch folder of their
# own, so every path handed to them is absolute. SANITIZE_E2E=0 leaves out the play sessions (they
# need an X display in DISPLAY).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
jobs="$(nproc)"
fuzz_seconds="${FUZZ_SECONDS:-60}"
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
generator=()
if command -v ninja >/dev/null; then generator=(-G Ninja); fi

# Leaks are checked; only those inside the libraries named in the suppressions file are let through.
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/fuzz/lsan.supp:print_suppressions=0"

started=$SECONDS
echo "== sanitizers: unit tests in an AddressSanitizer + UndefinedBehaviorSanitizer build"
cmake -S . -B build-asan "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVP_SANITIZE=ON "${launcher[@]}" >/dev/null
cmake --build build-asan -j"$jobs"
e2e=()
if [ "${SANITIZE_E2E:-1}" != "0" ] && [ -n "${DISPLAY:-}" ]; then
  e2e=(-R '^(e2e_full_session|e2e_hostile_files)$')
fi
# The allocation figure of the debug overlay reads glibc's malloc statistics, which AddressSanitizer's
# own allocator replaces: that one test cannot hold in this build.
(cd build-asan && ctest -L unit -E '^PlatformTest\.MemoryFigureGrowsWithAllocation$' -j"$jobs" --output-on-failure)
if [ ${#e2e[@]} -gt 0 ]; then
  (cd build-asan && ctest "${e2e[@]}" --output-on-failure)
else
  echo "no X display: the sanitizer play sessions are skipped"
fi
echo "sanitizer suite: $((SECONDS - started)) s"

started=$SECONDS
if ! command -v clang++ >/dev/null; then
  echo "clang is not installed: the fuzz targets are skipped"
  exit 0
fi
echo "== fuzzing: each target for ${fuzz_seconds} s"
cmake -S . -B build-fuzz "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DVP_FUZZ=ON -DBUILD_TESTING=OFF "${launcher[@]}" >/dev/null
cmake --build build-fuzz -j"$jobs" --target fuzz_targets
mkdir -p build-fuzz/findings
# One target: new inputs go to a scratch copy (the corpus in the tree keeps only seeds and regression
# cases), and no single allocation may pass 1 GB (a few hostile bytes must not be able to ask for more).
fuzz_one() {
  local target="$1" work status=0
  work="$(mktemp -d "/tmp/vp-fuzz-corpus-$target.XXXX")"
  build-fuzz/fuzz_"$target" -max_total_time="$fuzz_seconds" -timeout=25 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
    -dict="$root/tests/fuzz/dict/$target.dict" -artifact_prefix="$root/build-fuzz/findings/$target-" -print_final_stats=1 \
    "$work" "$root/tests/fuzz/corpus/$target" >"build-fuzz/findings/$target.log" 2>&1 || status=$?
  rm -rf "$work"
  return "$status"
}
# Every target in tests/fuzz/, so that a new reader's target cannot be left out of the run; as many side
# by side as there are processors, each for its whole time.
targets=()
for source in tests/fuzz/fuzz_*.cpp; do
  target="$(basename "$source" .cpp)"
  target="${target#fuzz_}"
  [ "$target" = support ] && continue   # the targets' shared code
  targets+=("$target")
done
failed=()
for ((first = 0; first < ${#targets[@]}; first += jobs)); do
  batch=("${targets[@]:first:jobs}")
  pids=()
  for target in "${batch[@]}"; do
    fuzz_one "$target" &
    pids+=($!)
  done
  for i in "${!batch[@]}"; do
    wait "${pids[$i]}" || failed+=("${batch[$i]}")
  done
done
for target in "${targets[@]}"; do
  echo "fuzz_$target: $(grep -E '^#[0-9]+.*(DONE|pulse)' "build-fuzz/findings/$target.log" | tail -n 1 | sed -E 's/^#([0-9]+)[^c]*(cov: [0-9]+).*(exec\/s: [0-9]+).*/\1 runs, \2, \3/')"
done
for target in "${failed[@]}"; do
  tail -n 60 "build-fuzz/findings/$target.log"
  echo "fuzz target $target found a fault: the input is in build-fuzz/findings/"
done
[ ${#failed[@]} -eq 0 ] || exit 1
echo "fuzzing: $((SECONDS - started)) s"
