#!/usr/bin/env bash
# Builds everything and runs every test: unit and GUI tests (offscreen), the JSON tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, and a bounded fuzzing run of the JSON parser.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/install-deps.sh

jobs="$(nproc)"
build="${KD_BUILD_DIR:-$root/build}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKD_WERROR=ON > /dev/null
cmake --build "$build" -j "$jobs"

export QT_QPA_PLATFORM=offscreen
status=0
ctest --test-dir "$build" -j "$jobs" --output-on-failure || status=1

if [ -x scripts/test-sanitized.sh ]; then
    bash scripts/test-sanitized.sh || status=1
fi
exit $status
