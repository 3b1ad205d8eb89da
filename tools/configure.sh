#!/usr/bin/env bash
# Configures a preset of CMakePresets.json: tools/configure.sh PRESET
# [CMAKE ARGUMENTS]. The presets build with Ninja; a build folder that
# another generator made is configured afresh instead of refused.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 1 ] || { echo "usage: $0 PRESET [CMAKE ARGUMENTS]" >&2; exit 2; }
cache=build/$1/CMakeCache.txt
fresh=()
if [ -f "$cache" ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$cache"; then
  fresh=(--fresh)
fi
exec cmake --preset "$@" "${fresh[@]}"
