#!/usr/bin/env bash
# Builds the console and starts it. When config.ini beside the program names no service,
# a local stand-in service with sample replies is started and the console is pointed at it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/install-deps.sh
source scripts/build-options.sh

build="${KD_BUILD_DIR:-$root/build}"
# The same options as scripts/test.sh: the two share build/ without reconfiguring it.
configure "$root" "$build" "${release_options[@]}"
cmake --build "$build" -j "$(nproc)" --target kestrel-deck kd-standin

bin="$build/bin"
exec "$root/scripts/run-console.sh" "$bin"
