#!/bin/bash
# Checks the Windows programs built by tools/windows/build.sh, under Wine:
#  1. the Windows unit suites (ctest in build-windows);
#  2. quillet-convert.exe against the Linux build, byte for byte, on tests/windows/mixed.txt
#     over every combination of the conversion options and each output format with the
#     syllable styles, from standard input and with -o;
#  3. what only Windows gets wrong: a Ctrl-Z byte in the input, LF and --crlf line ends on
#     standard output, file names outside code page 936, GBK input, messages with a Chinese
#     name;
#  4. unwinder.exe in a fake installation on Wine's C: drive, then the 卸载.bat it writes run
#     by Wine's cmd in a fresh Wine prefix: it must remove exactly the installation, the
#     desktop shortcut, the Start-menu folder and system32\actskn43.ocx, and nothing else.
# Arguments pick parts: units, cli, unwinder (default: all three).
set -euo pipefail
cd "$(dirname "$0")/../.."
PARTS=" ${*:-units cli unwinder} "
part() { [[ "$PARTS" == *" $1 "* ]]; }
ROOT="$(pwd)"
JOBS="${JOBS:-$(nproc)}"
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 # Wine's ANSI code page becomes 936
export WINEPREFIX="${WINEPREFIX:-$ROOT/build-windows/wine}" WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml="
BUILD_PREFIX="$WINEPREFIX"
EXE="$ROOT/build-windows/cli/quillet-convert.exe"
UNWINDER="$ROOT/build-windows/unwinder/unwinder.exe"
LINUX="$ROOT/build/cli/quillet-convert"
FIXTURE="$ROOT/tests/windows/mixed.txt"
failures=0
log() { echo "== $(date -u +%H:%M:%S) $*"; }
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
TMP="$(mktemp -d /tmp/quillet-windows-check.XXXXXX)"
cleanup() {
    WINEPREFIX="$TMP/prefix" wineserver -k 2>/dev/null || true
    WINEPREFIX="$BUILD_PREFIX" wineserver -k 2>/dev/null || true
    rm -rf "$TMP"
}
trap cleanup EXIT
# Wine's server and services outlive the program that starts them and keep its output open:
# started on /dev/null, one server serves every run below.
start_wine() {
    wineserver -p 600 >/dev/null 2>&1 </dev/null || true
    wineboot -i >/dev/null 2>&1 </dev/null
}
start_wine

# --- 1. Unit suites --------------------------------------------------------------------------
if part units; then
    log "Windows unit suites under Wine"
    ctest --test-dir build-windows --output-on-failure -j "$JOBS" || fail "Windows unit suites"
fi

# --- 2. Same bytes as the Linux build --------------------------------------------------------
if part cli; then
    if [ ! -x "$LINUX" ]; then
        log "building the Linux quillet-convert"
        cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
        cmake --build build -j "$JOBS" --target quillet-convert
fi
log "quillet-convert.exe against the Linux build"
cd "$TMP"
cp "$FIXTURE" in.txt
runs=0
# quillet-convert.exe with the options in args, reading in.txt from standard input ("stdin")
# or by name with -o ("file"); what it writes lands in win.out, its messages in win.err.
run_exe() {
    rm -f win.out
    if [ "$1" = stdin ]; then
        wine "$EXE" "${args[@]}" <in.txt >win.out 2>win.err
    else
        wine "$EXE" "${args[@]}" in.txt -o win.out 2>win.err
    fi
}
# One way of running quillet-convert.exe against linux.out. On a loaded machine Wine now and
# then loses a process's output; a difference is logged with the exit status, the size and
# the messages, run once more, and fails only when it comes back.
check_run() {
    local how="$1" what="$2" attempt status
    for attempt in 1 2; do
        status=0
        run_exe "$how" || status=$?
        if cmp -s linux.out win.out; then
            [ "$attempt" = 1 ] || log "$what matched on the second run: ${args[*]}"
            return 0
        fi
        echo "$what differs (run $attempt, exit status $status," \
            "$(stat -c %s win.out 2>/dev/null || echo no) of $(stat -c %s linux.out) bytes):" \
            "${args[*]}" >&2
        cmp linux.out win.out >&2 || true
        head -c 2000 win.err >&2
    done
    fail "$what differs: ${args[*]}"
}
# The Linux build and quillet-convert.exe with the options in args, from standard input and
# with -o: the same bytes.
compare_runs() {
    "$LINUX" "${args[@]}" <in.txt >linux.out
    check_run stdin "standard output"
    check_run file "-o file"
    runs=$((runs + 2))
}
for tone in marked plain; do
    for layout in pinyin pinyin-hanzi; do
        for casing in capital upper lower; do
            for yibu in teaching original; do
                for count in 10 1 -3; do
                    for crlf in "" --crlf; do
                        args=(--tone "$tone" --layout "$layout" --case "$casing" --yi-bu "$yibu"
                            --per-line "$count" $crlf)
                        compare_runs
                    done
                done
            done
        done
    done
done
# The run formats and the syllable styles quillet-convert offers besides the window's options.
for format in text html tsv json; do
    for style in "--tone marked" "--tone plain --u-as v" "--tone number" \
        "--tone number --neutral 5 --u-as v --case lower"; do
        for crlf in "" --crlf; do
            args=(--format "$format" $style $crlf)
            [ "$format" = html ] && args+=(--title "混合 mixed")
            compare_runs
        done
    done
done
log "$runs runs compared"

# --- 3. What only Windows gets wrong ---------------------------------------------------------
log "Windows-only cases"
# Text mode would end the input at the Ctrl-Z byte and write every LF as CR LF (CR CR LF
# with --crlf).
printf 'a\032\xe4\xb8\xad\nb\r\n' >ctrlz.txt
for crlf in "" --crlf; do
    "$LINUX" $crlf <ctrlz.txt >linux.out
    wine "$EXE" $crlf <ctrlz.txt >win.out || true
    cmp -s linux.out win.out || fail "Ctrl-Z / line ends on standard output ($crlf)"
done
grep -q $'\r\r' win.out && fail "--crlf wrote CR CR LF"
# Names outside code page 936, for the input and for -o.
in_name="😀ไทย Ελλ.txt"
out_name="输出😀ไทย.txt"
cp "$FIXTURE" "$in_name"
"$LINUX" "$in_name" >linux.out
if wine "$EXE" "$in_name" -o "$out_name" 2>err.txt; then
    cmp -s linux.out "$out_name" || fail "output to a non-936 name differs"
else
    fail "non-936 file names: $(cat err.txt)"
fi
# GBK / GB18030 input.
iconv -f UTF-8 -t GB18030 "$FIXTURE" >gb.txt
"$LINUX" <"$FIXTURE" >linux.out
wine "$EXE" --input-encoding gb18030 <gb.txt >win.out || fail "GB18030 input refused"
cmp -s linux.out win.out || fail "GB18030 input converts differently"
printf '\xd6\xd0\xce\xc4' >gbk.txt
if wine "$EXE" gbk.txt >/dev/null 2>err.txt; then
    fail "GBK input taken as UTF-8"
else
    grep -q -- "--input-encoding gb18030" err.txt || fail "the UTF-8 message names no option: $(cat err.txt)"
fi
# A message naming a Chinese file reaches a file or pipe as UTF-8.
wine "$EXE" 缺少的文件.txt 2>err.txt && fail "a missing input was read"
grep -q "cannot read 缺少的文件.txt" err.txt || fail "message with a Chinese name: $(cat err.txt)"
cd "$ROOT"
fi

# --- 4. unwinder and its script --------------------------------------------------------------
if part unwinder; then
    log "unwinder.exe and 卸载.bat in a fresh Wine prefix"
    export WINEPREFIX="$TMP/prefix"
    start_wine
    C="$WINEPREFIX/drive_c"
    USERDIR="$C/users/$(whoami)"
    DESKTOP="$USERDIR/桌面"
    PROGRAMS="$USERDIR/「开始」菜单/程序"
    SYS32="$C/windows/system32"

    # The installation and its neighbours. $1: the program folder (holding unwinder.exe) under C:.
    make_tree() {
        local program="$C/$1"
        rm -rf "$C/Program Files/Quillet" "$C/Program Files/Velkor工作室" "$C/Program Files/Other" \
            "$C/Velkor工作室" "$C/Other" \
            "$DESKTOP" "$USERDIR/「开始」菜单"
        mkdir -p "$program/skin" "$C/Program Files/Other" "$C/Other" "$DESKTOP/Quillet" \
            "$PROGRAMS/Quillet" "$PROGRAMS/Other"
        cp "$UNWINDER" "$program/"
        touch "$program/quillet.exe" "$program/velkor1.dll" "$program/skin/skin.dat" \
            "$C/Program Files/Other/other.exe" "$C/Other/keep.txt" "$DESKTOP/Quillet.lnk" \
            "$DESKTOP/Other.lnk" "$DESKTOP/Quillet/my notes.txt" "$PROGRAMS/Quillet/Quillet.lnk" \
            "$PROGRAMS/Other/Other.lnk" "$SYS32/actskn43.ocx" "$SYS32/actskn44.ocx"
    }
    snapshot() {
        # Some of these are missing in some runs.
        (cd "$C" && { find "Program Files" Velkor工作室 Other "users/$(whoami)/桌面" \
            "users/$(whoami)/「开始」菜单" windows/system32 2>/dev/null || true; } | sort)
    }
    # $1: the situation, $2: the program folder under C:, $3: the folder removed as the
    # installation, $4: the Windows folder cmd starts in; QUILLET_NO_START_MENU=1 removes the
    # Start-menu folder first.
    run_script() {
        local name="$1" program="$2" installation="$3" start="$4"
        make_tree "$program"
        [ "${QUILLET_NO_START_MENU:-0}" = 1 ] && rm -rf "$USERDIR/「开始」菜单"
        local win_program="C:\\${program//\//\\}"
        (cd "$C/$program" && wine "$win_program\\unwinder.exe") || fail "$name: unwinder.exe failed"
        if [ ! -f "$C/$program/卸载.bat" ]; then
            fail "$name: no 卸载.bat written"
            return
        fi
        cp "$C/$program/卸载.bat" "$TMP/$name.bat"
        # Wine's cmd holds the batch file open while it runs, so the folder that holds it cannot
        # be removed (cmd.exe on Windows opens it anew for every line): a byte-identical copy
        # outside the snapshot runs instead.
        mkdir -p "$C/run" && cp "$C/$program/卸载.bat" "$C/run/卸载.bat"
        snapshot >"$TMP/before"
        # cmd starts in $start through "cd /d": a Wine process started in a folder keeps it open
        # (its console host does) as long as it runs, which no cmd.exe on Windows does.
        (cd "$C" && wine cmd /c "cd /d $start && C:\\run\\卸载.bat" >"$TMP/$name.cmd.log" 2>&1) ||
            true
        snapshot >"$TMP/after"
        # Exactly these go: the installation, the shortcut, the Start-menu folder, the control file.
        grep -v -e "^$installation\(/\|\$\)" -e "^users/$(whoami)/桌面/Quillet.lnk\$" \
            -e "^users/$(whoami)/「开始」菜单/程序/Quillet\(/\|\$\)" \
            -e "^windows/system32/actskn43.ocx\$" "$TMP/before" >"$TMP/expected"
        if ! diff -u "$TMP/expected" "$TMP/after" >"$TMP/$name.diff"; then
            fail "$name: the script removed the wrong things (- removed, + left):"
            cat "$TMP/$name.diff" >&2
            sed 's/^/    /' "$TMP/$name.cmd.log" >&2
        fi
    }
    run_script from-program-folder "Program Files/Quillet/Velkor工作室" "Program Files/Quillet" \
        "C:\\Program Files\\Quillet\\Velkor工作室"
    run_script from-another-folder "Program Files/Quillet/Velkor工作室" "Program Files/Quillet" \
        'C:\Other'
    QUILLET_NO_START_MENU=1 run_script no-start-menu "Program Files/Quillet/Velkor工作室" \
        "Program Files/Quillet" 'C:\Other'
    run_script drive-root "Velkor工作室" "Velkor工作室" 'C:\Other'
    # The program folder inside the studio folder: the studio folder goes.
    run_script inside-studio-folder "Program Files/Velkor工作室/Quillet" "Program Files/Velkor工作室" \
        'C:\Other'
fi

if [ "$failures" -ne 0 ]; then
    log "$failures check(s) failed"
    exit 1
fi
log "all Windows checks passed"
