#!/usr/bin/env bash
# The whole test suite as a Debug build (assertions on) under AddressSanitizer and
# UndefinedBehaviorSanitizer, then a bounded libFuzzer run of the JSON parser: parse -> write ->
# parse (the second write must equal the first).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
source scripts/build-options.sh

build="${KD_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
jobs="$(nproc)"
# Tests spend much of their time waiting (timers, the stand-in service, child processes): two
# at a time per core keep the cores busy.
test_jobs=$((2 * jobs))
fuzz_seconds="${KD_FUZZ_SECONDS:-45}"

configure "$root" "$build" "${sanitize_options[@]}"
cmake --build "$build" -j "$jobs"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Leaks are suppressed only where a library keeps memory on purpose (see the file).
export LSAN_OPTIONS="suppressions=$root/scripts/sanitizer-leaks.supp:print_suppressions=0"

# The fuzz target builds while the tests run.
fuzzer="$build/json_fuzz"
clang++-14 -std=c++20 -g -O1 -fno-omit-frame-pointer \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I "$root" fuzz/json_fuzz.cpp service/json/*.cpp -o "$fuzzer" &
compile=$!

tests=0
ctest --test-dir "$build" -j "$test_jobs" --output-on-failure || tests=$?
compiled=0
wait "$compile" || compiled=$?
if [ "$tests" -ne 0 ] || [ "$compiled" -ne 0 ]; then
    echo "Sanitizer tests failed (tests $tests, fuzz build $compiled)" >&2
    exit 1
fi

# Work on a copy of the seeds, so that the run adds nothing to the repository.
corpus="$build/fuzz-corpus"
mkdir -p "$corpus"
cp fuzz/corpus/* "$corpus/"
set +e
"$fuzzer" -max_total_time="$fuzz_seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build/" -print_final_stats=1 "$corpus" > "$build/fuzz.log" 2>&1
status=$?
set -e
tail -n 20 "$build/fuzz.log"
if [ "$status" -ne 0 ]; then
    echo "JSON fuzzing failed (status $status); the input is in $build/" >&2
    exit "$status"
fi
