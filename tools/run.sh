#!/bin/sh
# Installs what is missing, builds Quillet and starts its window.
set -eu
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc)" --target quillet
exec build/app/quillet "$@"
