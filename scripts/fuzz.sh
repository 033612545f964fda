#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang (address + undefined-behaviour sanitizers) into
# build-fuzz/ and runs one of them.
#   scripts/fuzz.sh TARGET MINUTES [--at-cap] [extra libFuzzer options]    TARGET: state, preset or audio
# Audio: the size-oriented run is `scripts/fuzz.sh audio MINUTES -max_len=300000 -len_control=0`.
# --at-cap (state, preset): the size-oriented run. Inputs go up to the loaders' 1 MiB cap, starting
# from large hostile seeds (tests/fuzz/hostile-xml.sh), in a corpus of their own (build-fuzz/corpus-at-cap).
# New inputs go to build-fuzz/corpus/TARGET (the seeds in tests/fuzz/corpus/TARGET are read, never
# written); a crash, hang or failed check leaves its input in build-fuzz/artifacts/. Minimise it
# (-minimize_crash=1) and add it to tests/fuzz/regressions/TARGET so the test build replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
target="${1:?usage: scripts/fuzz.sh state|preset|audio MINUTES}"
minutes="${2:?usage: scripts/fuzz.sh state|preset|audio MINUTES}"
shift 2
case "$target" in state | preset | audio) ;; *) echo "unknown target: $target" >&2; exit 2 ;; esac
at_cap=0
if [ "${1:-}" = "--at-cap" ]; then
  at_cap=1; shift
  case "$target" in state | preset) ;; *) echo "--at-cap: state or preset only" >&2; exit 2 ;; esac
fi

bash scripts/setup.sh
packages=(clang-14 libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  SUDO=""; if [ "$(id -u)" != "0" ]; then SUDO="sudo"; fi
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVANTA_FUZZ=ON -DORVANTA_BUILD_BENCHMARKS=OFF -DORVANTA_WERROR=OFF > /dev/null
# ORVANTA_BUILD_WRAPPER: a command to run the build under (one that limits concurrent builds, say).
${ORVANTA_BUILD_WRAPPER:-} cmake --build build-fuzz -j"${ORVANTA_JOBS:-3}" --target "fuzz_$target"

# 16 KiB holds a few blocks of 8192 frames (8-bit mono WAV, FLAC, Ogg, MP3) and any preset or state.
max_len=16384

corpus="build-fuzz/corpus/$target"
seeds=()
if [ "$at_cap" = 1 ]; then
  # The text cap, plus the blob's 8-byte header and closing zero for state; one byte over for preset.
  if [ "$target" = state ]; then max_len=$(((1 << 20) + 9)); else max_len=$(((1 << 20) + 1)); fi
  corpus="build-fuzz/corpus-at-cap/$target"
  seeds=("build-fuzz/seeds-at-cap/$target")
  bash tests/fuzz/hostile-xml.sh seeds "$target" "${seeds[0]}"
  set -- -len_control=0 "$@"
fi

# The audio target knows the containers' words (chunk ids, format tags, magic numbers).
if [ "$target" = audio ]; then set -- -dict=tests/fuzz/audio.dict "$@"; fi

mkdir -p "$corpus" build-fuzz/artifacts
# Freed memory stays with the process: on a loaded machine the sanitizer's release of it to the
# system (madvise) can stall for seconds inside an input and trip the time-out.
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1:allocator_release_to_os_interval_ms=-1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
exec "build-fuzz/tests/fuzz/fuzz_$target" \
  -timeout=2 -rss_limit_mb=4096 -max_len=$max_len -max_total_time=$((minutes * 60)) -print_final_stats=1 \
  -artifact_prefix="build-fuzz/artifacts/$target-" \
  "$@" "$corpus" "${seeds[@]}" "tests/fuzz/corpus/$target" "tests/fuzz/regressions/$target"
