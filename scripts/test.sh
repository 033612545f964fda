#!/usr/bin/env bash
# Builds everything and runs every test: the normal build, then the SIMD kernels' tests on their portable
# paths, then the tests again under the address and undefined-behaviour sanitizers, then the concurrency
# tests under the thread sanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs="${ORVANTA_JOBS:-$(nproc)}"

echo "== build and test"
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 600

echo "== SIMD kernels on their portable paths"
# Only the framework-free kernel tests are built in this tree: the x86 build forced onto the paths that
# every other processor takes.
cmake -S . -B build-portable -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANTA_PORTABLE_KERNELS=ON -DORVANTA_BUILD_BENCHMARKS=OFF
cmake --build build-portable -j"$jobs" --target orvanta_kernel_tests
build-portable/tests/orvanta_kernel_tests --gtest_brief=1

echo "== address + undefined-behaviour sanitizers"
# orvanta_tests here also replays every fuzz corpus and regression input (tests/fuzz) through the
# fuzz targets' entry points, so an input that once crashed or hung fails CI.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANTA_SANITIZE=ON -DORVANTA_BUILD_BENCHMARKS=OFF
cmake --build build-asan -j"$jobs" --target orvanta_tests orvanta_dsp_tests orvanta_kernel_tests
# Each test executable runs whole, split into parallel shards: starting a sanitized process per test
# (as ctest does) would cost more than the tests themselves.
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_sharded() {
  local exe="$1" shards="$jobs" logs pids=() failed=0
  logs=$(mktemp -d)
  for ((i = 0; i < shards; i++)); do
    GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i timeout 1200 "$exe" --gtest_brief=1 > "$logs/$i.log" 2>&1 &
    pids+=($!)
  done
  for ((i = 0; i < shards; i++)); do
    if ! wait "${pids[$i]}"; then failed=1; cat "$logs/$i.log"; fi
  done
  grep -h "suites ran" "$logs"/*.log | sed "s|^|$(basename "$exe"): |" || true
  rm -rf "$logs"
  return $failed
}
run_sharded build-asan/tests/orvanta_dsp_tests
run_sharded build-asan/tests/orvanta_kernel_tests
run_sharded build-asan/tests/orvanta_tests
# Pop-ups (call-outs, menus, the save dialog) need an X display: the tests that open them skip above
# and run here on a virtual one, still under the sanitizers.
if command -v xvfb-run > /dev/null && command -v xprop > /dev/null; then
  timeout 1200 sh tests/support/with-x-display.sh build-asan/tests/orvanta_tests --gtest_filter='*OnScreen*' --gtest_brief=1
fi

echo "== thread sanitizer (concurrency tests)"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANTA_TSAN=ON -DORVANTA_BUILD_BENCHMARKS=OFF
cmake --build build-tsan -j"$jobs" --target orvanta_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build-tsan --output-on-failure -j"$jobs" --timeout 900 -R 'Concurrency'
