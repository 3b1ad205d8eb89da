#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")"
tools/install_deps.sh run
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVORLANDINE_TESTS=OFF -DVORLANDINE_BENCH=OFF >/dev/null
cmake --build build/release --target vorlandine -j "$(nproc)"
exec build/release/vorlandine
