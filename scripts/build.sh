#!/usr/bin/env bash
# Configures and builds everything (plug-in, standalone, tests, tools, benchmarks) into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${ORVANTA_JOBS:-$(nproc)}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
