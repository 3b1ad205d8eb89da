#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")"
tools/install_deps.sh run
tools/configure.sh release >/dev/null
cmake --build --preset release --target vorlandine -j "$(nproc)"
exec build/release/vorlandine
