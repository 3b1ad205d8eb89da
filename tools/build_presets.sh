#!/usr/bin/env bash
# Configures and builds presets of CMakePresets.json one after another, each
# in build/PRESET, so that ./test.sh can test one build while the next one
# compiles: tools/build_presets.sh PRESET... Each build's output goes to
# build/logs/PRESET.log; build/logs/PRESET.status gets its exit status when it
# is done. A build that fails ends the sequence. In CI (CI set) compiler
# warnings are errors.
set -uo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 1 ] || { echo "usage: $0 PRESET..." >&2; exit 2; }

werror=OFF
[ -n "${CI:-}" ] && werror=ON
logs=build/logs
mkdir -p "$logs"
for name; do
  rm -f "$logs/$name.status"
  {
    tools/configure.sh "$name" -DVORLANDINE_WERROR=$werror --log-level=WARNING \
      && cmake --build --preset "$name" -j "$(nproc)"
  } >"$logs/$name.log" 2>&1
  status=$?
  # Written whole, then renamed: a reader never sees half a status.
  echo "$status" >"$logs/$name.status.new" && mv "$logs/$name.status.new" "$logs/$name.status"
  [ "$status" -eq 0 ] || exit "$status"
done
