#!/usr/bin/env bash
# Builds everything and runs every test: the unit and GUI tests (offscreen) of the release build,
# then the whole suite again as a Debug build under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a bounded fuzzing run of the JSON parser.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/install-deps.sh
source scripts/build-options.sh

jobs="$(nproc)"
# Tests spend much of their time waiting (timers, the stand-in service, child processes): two
# at a time per core keep the cores busy.
test_jobs=$((2 * jobs))
build="${KD_BUILD_DIR:-$root/build}"
configure "$root" "$build" "${release_options[@]}"
cmake --build "$build" -j "$jobs"

export QT_QPA_PLATFORM=offscreen
status=0
log="$(mktemp)"
ctest --test-dir "$build" -j "$test_jobs" --output-on-failure 2>&1 | tee "$log" || status=1
summary="$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -1 || true)"
rm -f "$log"

bash scripts/test-sanitized.sh || status=1

# The main test run's summary comes last, after the sanitizer and fuzzing output.
echo
echo "ctest: ${summary:-no summary}"
total="$(sed -E 's/.* out of ([0-9]+).*/\1/' <<< "$summary")"
failed="$(sed -E 's/.* ([0-9]+) tests failed.*/\1/' <<< "$summary")"
if [[ "$total" =~ ^[0-9]+$ && "$failed" =~ ^[0-9]+$ ]]; then
    echo "Summary: $((total - failed)) passed, $failed failed"
else
    status=1
fi
exit $status
