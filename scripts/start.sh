#!/usr/bin/env bash
# Builds the console and starts it. When config.ini beside the program names no service,
# a local stand-in service with sample replies is started and the console is pointed at it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/install-deps.sh

build="${KD_BUILD_DIR:-$root/build}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKD_BENCHMARKS=OFF > /dev/null
cmake --build "$build" -j "$(nproc)" --target kestrel-deck kd-standin

bin="$build/bin"
exec "$root/scripts/run-console.sh" "$bin"
