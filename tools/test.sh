#!/bin/sh
# Checks and tests Quillet: the formatting of every C++ file and of the JavaScript in tools/,
# the table generator's tests, then a release build in which a
# compiler warning is an error and the whole test suite, then the same under AddressSanitizer
# and UBSan. Installs missing Debian packages first.
# QUILLET_SKIP_SANITIZE=1 skips the second build, QUILLET_SKIP_WINDOWS=1 the Windows build
# and its checks under Wine, the window's among them where Qt for Windows is built (quicker
# while developing).
set -eu
cd "$(dirname "$0")/.."
tools/install-deps.sh
JOBS="${JOBS:-$(nproc)}"

# Style first: every C++ file as .clang-format lays it out.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
else
    find . \( -name 'build*' -o -name node_modules -o -name .git \) -prune -o \
        \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format --dry-run --Werror
fi

# The JavaScript of tools/ as tools/.prettierrc lays it out (prettier pinned in
# tools/tablegen/package.json), then the table generator's tests (each rule of its recipe).
(cd tools/tablegen && npm ci --no-audit --no-fund && npm run --silent check-format && npm test)

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUILLET_WERROR=ON \
    -DBUILD_TESTING=ON -DQUILLET_BUILD_BENCHMARKS=ON
cmake --build build -j "$JOBS"
ctest --test-dir build --output-on-failure -j "$JOBS"

if [ "${QUILLET_SKIP_SANITIZE:-0}" != "1" ]; then
    cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DQUILLET_SANITIZE=ON \
        -DQUILLET_WERROR=ON -DBUILD_TESTING=ON -DQUILLET_BUILD_BENCHMARKS=OFF
    cmake --build build-sanitize -j "$JOBS"
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --test-dir build-sanitize --output-on-failure -j "$JOBS"
fi

# The Windows programs, cross-built with mingw-w64 and checked under Wine (the first run
# cross-builds ICU into ~/.cache/quillet-windows). QUILLET_SKIP_WINDOWS=1 skips them.
# The window joins them on a machine that has built Qt for Windows with the current settings
# (tools/windows/build.sh --with-window, 30 to 50 minutes once); Qt is never built here.
if [ "${QUILLET_SKIP_WINDOWS:-0}" != "1" ]; then
    ROOT="$(pwd)"
    CACHE="${QUILLET_WINDOWS_CACHE:-$HOME/.cache/quillet-windows}"
    # shellcheck source=tools/windows/qt-config.sh
    . tools/windows/qt-config.sh
    if [ -n "$QT_VERSION" ] && [ -f "$QT_PREFIX/.complete" ]; then
        tools/windows/build.sh --with-window
        tools/windows/check.sh
        tools/windows/check-window.sh
    else
        echo "test.sh: skipping the window's Windows build and tools/windows/check-window.sh:" \
            "no Qt for Windows with the current settings in $QT_PREFIX" \
            "(tools/windows/build.sh --with-window builds it)"
        tools/windows/build.sh
        tools/windows/check.sh
    fi
fi
