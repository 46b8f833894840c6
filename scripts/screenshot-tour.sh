#!/usr/bin/env bash
# The screenshot tour: pictures of every page and window of the console, for a developer to look
# at (not a test; CI does not run it).
#
#   scripts/screenshot-tour.sh <out-dir> <WxH> [--only <prefix>]
#
# e.g. scripts/screenshot-tour.sh /tmp/tour-1024 1024x768 --only account-home
#
# Starts Xvfb with one screen of that size (no window manager: the tour places the main window
# as a maximised or centred one itself), starts the stand-in service (kd-standin) with its
# sample replies from tests/standin/fixtures, and runs kd-tour: the real console with the
# program's own start-up, layouts and pages, pointed at the stand-in through a config.ini of
# its own in a temporary folder (build/bin/config.ini is not touched). kd-tour logs in as the
# stand-in's sample developer and walks its steps; after each step has its replies in, this
# script takes `import -window root <out-dir>/<step>.png`. --only takes the steps whose names
# start with the prefix (the login itself always runs); `build/bin/kd-tour --list` lists them.
#
# Steps live in tests/tour/tour_<area>.cpp, one file per area (see tests/tour/tour.h); a new
# file is picked up at the next configure. Build first:
#   cmake --build build -j4 --target kd-tour kd-standin kestrel-deck
# KD_BUILD_DIR names another build folder (default: build). Needs Xvfb and ImageMagick.
set -euo pipefail

usage() {
    echo "usage: $0 <out-dir> <WxH> [--only <prefix>]" >&2
    exit 2
}
[ $# -ge 2 ] || usage
out="$1"
size="$2"
shift 2
only=()
while [ $# -gt 0 ]; do
    case "$1" in
        --only)
            [ $# -ge 2 ] || usage
            only=(--only "$2")
            shift 2
            ;;
        *) usage ;;
    esac
done
[[ "$size" =~ ^[0-9]+x[0-9]+$ ]] || usage

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="$(cd "${KD_BUILD_DIR:-$root/build}" && pwd)/bin"
for program in kd-tour kd-standin; do
    if [ ! -x "$bin/$program" ]; then
        echo "$bin/$program is missing: cmake --build build -j4 --target kd-tour kd-standin" >&2
        exit 1
    fi
done
for tool in Xvfb import; do
    command -v "$tool" > /dev/null || { echo "$tool is not installed" >&2; exit 1; }
done

mkdir -p "$out"
out="$(cd "$out" && pwd)"
work="$(mktemp -d)"
xvfb_pid=""
standin_pid=""
cleanup() {
    [ -n "$standin_pid" ] && kill "$standin_pid" 2> /dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null || true
    wait 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Port or display number: the first line of a file a starting program writes, within 5 s.
first_line() {
    local file="$1" pid="$2" line=""
    for _ in $(seq 1 50); do
        line="$(head -n 1 "$file" 2> /dev/null | tr -d '\r\n')"
        [ -n "$line" ] && break
        kill -0 "$pid" 2> /dev/null || break
        sleep 0.1
    done
    echo "$line"
}

Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
xvfb_pid=$!
display="$(first_line "$work/display" "$xvfb_pid")"
[ -n "$display" ] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }

secret="$(od -An -tx1 -N24 /dev/urandom | tr -d ' \n')"
"$bin/kd-standin" --port 0 --secret "$secret" --fixtures "$root/tests/standin/fixtures" \
    > "$work/port" &
standin_pid=$!
port="$(first_line "$work/port" "$standin_pid")"
[ -n "$port" ] || { echo "The stand-in service did not start." >&2; exit 1; }

# The console's program folder for the tour: the build's views and images, its own settings.
program="$work/program"
mkdir -p "$program"
ln -s "$bin/views" "$program/views"
ln -s "$bin/image" "$program/image"
printf '[service]\napiBaseUrl=http://127.0.0.1:%s/\nsigningSecret=%s\nstandin=1\n' \
    "$port" "$secret" > "$program/config.ini"

echo "Tour at $size on :$display, pictures in $out"
status=0
while IFS= read -r line; do
    case "$line" in
        "SHOT "*)
            name="${line#SHOT }"
            DISPLAY=":$display" import -window root "$out/$name.png"
            echo "  $name.png"
            touch "$out/.ack"
            ;;
        "TOUR-STATUS "*) status="${line#TOUR-STATUS }" ;;
        *) echo "$line" ;;
    esac
done < <(
    rc=0
    DISPLAY=":$display" "$bin/kd-tour" --program-dir "$program" --out "$out" "${only[@]}" 2>&1 ||
        rc=$?
    echo "TOUR-STATUS $rc"
)
rm -f "$out/.ack"
exit $status
