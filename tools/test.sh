#!/bin/sh
# Builds Quillet and runs the whole test suite twice: a normal release build, then a build
# with AddressSanitizer and UBSan. Installs missing Debian packages first.
# QUILLET_SKIP_SANITIZE=1 skips the second build (quicker while developing).
set -eu
cd "$(dirname "$0")/.."
tools/install-deps.sh
JOBS="${JOBS:-$(nproc)}"

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DQUILLET_BUILD_BENCHMARKS=ON
cmake --build build -j "$JOBS"
ctest --test-dir build --output-on-failure -j "$JOBS"

if [ "${QUILLET_SKIP_SANITIZE:-0}" != "1" ]; then
    cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DQUILLET_SANITIZE=ON \
        -DBUILD_TESTING=ON -DQUILLET_BUILD_BENCHMARKS=OFF
    cmake --build build-sanitize -j "$JOBS"
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --test-dir build-sanitize --output-on-failure -j "$JOBS"
fi
