# What the build scripts share (sourced, not run): the CMake options of each build, passed in
# full every time so that no build takes another's choices over from a build folder's cache, and
# a configure step that shows CMake's own output when configuring fails.

# The console, its tests and benchmarks, as scripts/start.sh and scripts/test.sh build them (both
# in build/, so neither has to reconfigure after the other). Optimised as RelWithDebInfo is, but
# without debug info: it doubles the compile time of a test file, and a fault is looked into in
# the Debug build below.
release_options=(
    -DCMAKE_BUILD_TYPE=Release
    "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG"
    # LLVM's linker links a test program in a third of the GNU linker's time.
    -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld
    -DKD_WERROR=ON
    -DKD_SANITIZE=OFF
    -DKD_JSON_ONLY=OFF
    -DKD_BENCHMARKS=ON
)

# The whole test suite with assertions on, under AddressSanitizer and UndefinedBehaviorSanitizer
# (scripts/test-sanitized.sh).
sanitize_options=(
    -DCMAKE_BUILD_TYPE=Debug
    # Line tables only: a sanitizer's report still names file and line of every frame, and a
    # test file compiles in about 14 % less time than with full debug info.
    -DCMAKE_CXX_FLAGS_DEBUG=-g1
    -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld
    -DKD_WERROR=ON
    -DKD_SANITIZE=ON
    -DKD_JSON_ONLY=OFF
    -DKD_BENCHMARKS=OFF
)

# A compiler cache, when installed (scripts/install-deps.sh installs it), serves objects that
# an earlier build of the same source with the same options made; it keeps them in its default
# folder between runs. Paths inside the tree are hashed relative to it, so another checkout of
# the same commit finds them too.
if command -v ccache > /dev/null; then
    release_options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    sanitize_options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
else
    release_options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=)
    sanitize_options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=)
fi

# configure <source folder> <build folder> <option>...: quiet when it works; CMake's whole
# output on the error stream when it does not.
configure() {
    local source="$1" build="$2"
    shift 2
    local generator=()
    if command -v ninja > /dev/null; then
        # Ninja schedules every object of the tree at once (Make waits for a target's libraries
        # before it compiles the target's own files) and costs less per step.
        generator=(-G Ninja)
        # A folder configured for another generator cannot be switched: its cache goes first
        # (the objects come back from the compiler cache).
        if [ -f "$build/CMakeCache.txt" ] &&
            ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$build/CMakeCache.txt"; then
            rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
        fi
    fi
    local log
    log="$(mktemp)"
    if ! cmake -S "$source" -B "$build" "${generator[@]}" "$@" > "$log" 2>&1; then
        cat "$log" >&2
        rm -f "$log"
        echo "Configuring $build failed (CMake's output above)." >&2
        return 1
    fi
    rm -f "$log"
}
