#!/usr/bin/env bash
# Starts the console from a build's bin folder: run-console.sh <bin folder>
# When <bin>/config.ini names a service ([service] apiBaseUrl and signingSecret), the console
# talks to it. Otherwise (or when the section was written here for the stand-in, standin=1) a
# local stand-in service with sample replies is started on 127.0.0.1 with a fresh random secret,
# config.ini's [service] section is pointed at it (other sections are kept as they are), and
# the stand-in is stopped when the console ends.
set -euo pipefail

if [ $# -ne 1 ] || [ ! -d "$1" ]; then
    echo "usage: $0 <bin folder>" >&2
    exit 2
fi
bin="$(cd "$1" && pwd)"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
config="$bin/config.ini"
console="$bin/kestrel-deck"
standin="$bin/kd-standin"
fixtures="$root/tests/standin/fixtures"

# ini_value FILE SECTION KEY: the key's value in the section (names compared without case).
ini_value() {
    [ -f "$1" ] || return 0
    LC_ALL=C awk -v section="$2" -v key="$3" '
        function trim(s) { gsub(/^[ \t]+|[ \t\r]+$/, "", s); return s }
        /^[ \t]*\[/ {
            name = $0; sub(/^[ \t]*\[/, "", name); sub(/\][ \t\r]*$/, "", name)
            inside = (tolower(trim(name)) == tolower(section)); next
        }
        inside && index($0, "=") > 0 {
            k = trim(substr($0, 1, index($0, "=") - 1))
            if (tolower(k) == tolower(key)) { print trim(substr($0, index($0, "=") + 1)); exit }
        }' "$1"
}

url="$(ini_value "$config" service apiBaseUrl)"
secret="$(ini_value "$config" service signingSecret)"
marker="$(ini_value "$config" service standin)"
if [ -n "$url" ] && [ -n "$secret" ] && [ "$marker" != "1" ]; then
    exec "$console"
fi

if [ ! -x "$standin" ]; then
    echo "config.ini names no service and $standin is missing: build the kd-standin target." >&2
    exit 1
fi

secret="$(od -An -tx1 -N24 /dev/urandom | tr -d ' \n')"
portfile="$(mktemp)"
"$standin" --port 0 --secret "$secret" --fixtures "$fixtures" > "$portfile" &
standin_pid=$!
stop_standin() {
    kill "$standin_pid" 2> /dev/null || true
    wait "$standin_pid" 2> /dev/null || true
    rm -f "$portfile"
}
trap stop_standin EXIT

port=""
for _ in $(seq 1 50); do
    port="$(head -n 1 "$portfile" | tr -d '\r\n')"
    [ -n "$port" ] && break
    if ! kill -0 "$standin_pid" 2> /dev/null; then
        break
    fi
    sleep 0.1
done
if [ -z "$port" ]; then
    echo "The stand-in service did not start." >&2
    exit 1
fi

# Rewrite [service] and keep every other section byte for byte.
umask 077
newconfig="$(mktemp "$bin/.config.ini.XXXXXX")"
if [ -f "$config" ]; then
    LC_ALL=C awk '
        /^[ \t]*\[/ {
            name = $0; sub(/^[ \t]*\[/, "", name); sub(/\][ \t\r]*$/, "", name)
            gsub(/^[ \t]+|[ \t]+$/, "", name)
            skipping = (tolower(name) == "service")
        }
        !skipping { print }' "$config" > "$newconfig"
    chmod --reference="$config" "$newconfig" 2> /dev/null || true
fi
if [ -s "$newconfig" ] && [ -n "$(tail -c 1 "$newconfig")" ]; then
    echo >> "$newconfig"
fi
printf '[service]\napiBaseUrl=http://127.0.0.1:%s/\nsigningSecret=%s\nstandin=1\n' \
    "$port" "$secret" >> "$newconfig"
mv "$newconfig" "$config"

echo "Using the stand-in service on 127.0.0.1:$port (sample replies from $fixtures)."
# The console runs in the background so that a signal to this script reaches it too.
"$console" &
console_pid=$!
trap 'kill -TERM "$console_pid" 2> /dev/null || true' HUP INT TERM
status=0
while true; do
    wait "$console_pid" && status=0 || status=$?
    kill -0 "$console_pid" 2> /dev/null || break
done
exit $status
