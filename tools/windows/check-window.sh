#!/bin/bash
# Checks the Windows window built by `tools/windows/build.sh --with-window`, under Wine on a
# virtual X display (Xvfb, with openbox as the window manager), from a copy of the zip's
# Quillet folder:
#  1. quillet_window_bench.exe (the window driven by a program) can play the progress animation
#     (Qt's GIF plugin is in the folder), converts tests/windows/window.txt and the result box
#     holds the same text as with the Linux build's one (build/tools/window-bench, built when
#     missing); it takes the screenshot, which --screenshot
#     keeps as docs/windows-window.png;
#  2. quillet.exe starts, writes velkor1.dll and velkor2.dll beside itself, finds Qt's Chinese
#     translations through qt.conf, closes on WM_CLOSE (Wine's taskkill without /f) with
#     exit status 0 and removes both files.
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT="$(pwd)"
SCREENSHOT=0
for arg in "$@"; do
    case "$arg" in
    --screenshot) SCREENSHOT=1 ;;
    *) echo "usage: $0 [--screenshot]" >&2; exit 2 ;;
    esac
done
STAGE="$ROOT/build-windows/dist/Quillet"
HELPER="$ROOT/build-windows/tools/window-bench/quillet_window_bench.exe"
QT_BIN="$(sed -n 's/^QUILLET_WINDOWS_DEPS:[A-Z]*=.*;//p' build-windows/CMakeCache.txt 2>/dev/null)/bin"
if [ ! -f "$STAGE/quillet.exe" ] || [ ! -f "$HELPER" ]; then
    echo "check-window.sh: no window in build-windows; run tools/windows/build.sh --with-window" >&2
    exit 2
fi
# Everything below runs on a display of its own.
if [ -z "${QUILLET_WINDOW_DISPLAY:-}" ]; then
    exec env QUILLET_WINDOW_DISPLAY=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
export WINEPREFIX="${WINEPREFIX:-$ROOT/build-windows/wine}" WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml="
failures=0
log() { echo "== $(date -u +%H:%M:%S) $*"; }
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
TMP="$(mktemp -d /tmp/quillet-window-check.XXXXXX)"
wm=""
cleanup() {
    wineserver -k 2>/dev/null || true
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    rm -rf "$TMP"
}
trap cleanup EXIT
openbox >/dev/null 2>&1 &
wm=$!
# A Wine server from an earlier run would still show windows on its own display.
wineserver -k 2>/dev/null || true
wineserver -p 600 >/dev/null 2>&1 </dev/null || true
wineboot -i >/dev/null 2>&1 </dev/null

cp -r "$STAGE" "$TMP/Quillet"
cp "$HELPER" "$QT_BIN/Qt6Test.dll" "$TMP/Quillet/"
cd "$TMP/Quillet"

# --- 1. The window converts ------------------------------------------------------------------
log "the window converts tests/windows/window.txt"
LINUX_HELPER="$ROOT/build/tools/window-bench/quillet_window_bench"
if [ ! -x "$LINUX_HELPER" ]; then
    log "building the Linux window helper"
    cmake -S "$ROOT" -B "$ROOT/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$ROOT/build" -j "$(nproc)" --target quillet_window_bench
fi
QT_QPA_PLATFORM=offscreen "$LINUX_HELPER" convert "$ROOT/tests/windows/window.txt" "$TMP/linux.txt"
if timeout 300 wine quillet_window_bench.exe convert "$ROOT/tests/windows/window.txt" \
    "$TMP/windows.txt" </dev/null >"$TMP/helper.log" 2>&1; then
    cmp -s "$TMP/linux.txt" "$TMP/windows.txt" ||
        fail "the Windows window's result differs from the Linux one: $(diff "$TMP/linux.txt" "$TMP/windows.txt" | head -5)"
else
    fail "quillet_window_bench.exe convert: $(tail -5 "$TMP/helper.log")"
fi
if timeout 300 wine quillet_window_bench.exe screenshot "$TMP/shot.png" </dev/null \
    >"$TMP/helper.log" 2>&1 && [ -s "$TMP/shot.png" ]; then
    [ "$SCREENSHOT" = 1 ] && cp "$TMP/shot.png" "$ROOT/docs/windows-window.png" &&
        log "docs/windows-window.png written"
else
    fail "quillet_window_bench.exe screenshot: $(tail -5 "$TMP/helper.log")"
fi

# --- 2. quillet.exe: its files, translations, WM_CLOSE ---------------------------------------
log "quillet.exe starts, writes its files and closes on WM_CLOSE"
wine quillet.exe </dev/null >"$TMP/window.log" 2>&1 &
window=$!
for _ in $(seq 120); do
    [ -f velkor1.dll ] && [ -f velkor2.dll ] && break
    sleep 0.5
done
if [ -f velkor1.dll ] && [ -f velkor2.dll ]; then
    sleep 2 # the window up and idle
    wine taskkill /im quillet.exe >/dev/null 2>&1 </dev/null || fail "taskkill /im quillet.exe"
    status=0
    for _ in $(seq 60); do
        kill -0 "$window" 2>/dev/null || break
        sleep 0.5
    done
    if kill -0 "$window" 2>/dev/null; then
        fail "quillet.exe still runs 30 s after WM_CLOSE"
        wine taskkill /f /im quillet.exe >/dev/null 2>&1 </dev/null || true
    else
        wait "$window" || status=$?
        [ "$status" = 0 ] || fail "quillet.exe ended with status $status after WM_CLOSE"
    fi
    [ ! -e velkor1.dll ] && [ ! -e velkor2.dll ] || fail "velkor1.dll/velkor2.dll left after closing"
else
    fail "quillet.exe did not write velkor1.dll and velkor2.dll within 60 s: $(tail -5 "$TMP/window.log")"
    wine taskkill /f /im quillet.exe >/dev/null 2>&1 </dev/null || true
fi
grep -q "qtbase_zh_CN" "$TMP/window.log" && fail "Qt's Chinese translations not found: $(cat "$TMP/window.log")"

if [ "$failures" -ne 0 ]; then
    echo "check-window.sh: $failures check(s) failed" >&2
    exit 1
fi
log "window checks passed"
