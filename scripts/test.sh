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
# Each test group writes gtest's results there; the summary counts tests, not groups.
results="$build/test-results"
rm -rf "$results"
ctest --test-dir "$build" -j "$test_jobs" --output-on-failure || status=1
groups="$(ctest --test-dir "$build" -N | sed -nE 's/^ *Test +#[0-9]+: (.*)$/\1/p')"

bash scripts/test-sanitized.sh || status=1

echo
passed=0 failed=0 skipped=0
for group in $groups; do
    file="$results/$group.xml"
    # A group that ended without its results (a crash, a time-out) is one failure at least.
    root_line="$(grep -m1 '<testsuites ' "$file" 2> /dev/null || true)"
    if [ -z "$root_line" ]; then
        echo "no results from $group"
        failed=$((failed + 1))
        continue
    fi
    count() { sed -nE "s/.* $1=\"([0-9]+)\".*/\1/p" <<< "$root_line"; }
    tests="$(count tests)" failures="$(count failures)" errors="$(count errors)"
    skips="$(grep -c 'result="skipped"' "$file" || true)"
    failed=$((failed + failures + errors))
    skipped=$((skipped + skips))
    passed=$((passed + tests - failures - errors - skips))
done
if [ -z "$groups" ] || [ "$failed" -ne 0 ]; then
    status=1
fi
echo "Summary: $passed passed, $failed failed, $skipped skipped"
exit $status
