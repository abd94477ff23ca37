#!/bin/sh
# Starts the built window program, copied alone into an empty folder, under a virtual X
# server; checks that its window shows, that it writes its two asset files beside itself,
# and that SIGTERM closes it cleanly with both files removed.
# Usage: smoke_test.sh path/to/quillet
set -eu

if [ "${QUILLET_SMOKE_INNER:-}" != "1" ]; then
    for tool in xvfb-run xdotool; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "smoke test skipped: $tool is not installed (tools/install-deps.sh)"
            exit 77
        fi
    done
    dir=$(mktemp -d)
    trap 'rm -rf "$dir"' EXIT
    cp "$1" "$dir/quillet"
    # Start the search for a free display at a number of our own, so that other X tests
    # running at the same time do not race us for the same one. -noreset keeps the server
    # accepting connections when the first start of the program closes.
    QUILLET_SMOKE_INNER=1 exec xvfb-run -a -n $((100 + $$ % 800)) -s "-screen 0 1024x768x24 -noreset" \
        "$0" "$dir/quillet"
fi

exe="$1"
dir=$(dirname "$exe")
pid=""
fail() { echo "FAIL: $*"; [ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true; exit 1; }

# One start, closed by the given signal.
run_once() {
signal="$1"
"$exe" &
pid=$!

# Wait for the window (up to 30 s).
found=""
i=0
while [ $i -lt 300 ]; do
    if found=$(xdotool search --name '^Quillet   V1\.0' 2>/dev/null) && [ -n "$found" ]; then
        break
    fi
    kill -0 "$pid" 2>/dev/null || fail "quillet ended before showing its window"
    sleep 0.1
    i=$((i + 1))
done
[ -n "$found" ] || fail "no window named Quillet appeared"
echo "window shown: $(xdotool getwindowname "$(echo "$found" | head -n 1)")"

[ -s "$dir/velkor1.dll" ] || fail "velkor1.dll was not written"
[ -s "$dir/velkor2.dll" ] || fail "velkor2.dll was not written"
[ "$(head -c 6 "$dir/velkor1.dll")" = "GIF89a" ] || fail "velkor1.dll is not the animation"

kill -"$signal" "$pid"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "quillet exited with status $status after SIG$signal"
[ ! -e "$dir/velkor1.dll" ] || fail "velkor1.dll was left behind after SIG$signal"
[ ! -e "$dir/velkor2.dll" ] || fail "velkor2.dll was left behind after SIG$signal"
echo "closed by SIG$signal, asset files removed"
}

run_once TERM
run_once INT
echo "smoke test passed"
