#!/usr/bin/env bash
# The kernel of the Windows build under Wine beside the Linux build's, on the
# same machine in one sitting: PAIRS runs of each (10 by default), one process
# a run, Linux and Windows in turn so that a change in the machine's load
# falls on both alike. Prints every pair, then each build's median T2 and
# index with their spread (lowest .. highest, and the coefficient of
# variation), and the ratio of the median indexes Windows / Linux, whose
# target is 1.00 within 3 %. Run by hand:
#   bench/windows/kernel_vs_linux.sh [PAIRS] [LINUX_BUILD] [WINDOWS_BUILD]
# with bench_kernel_index built in both (by default build/gcc and
# build/windows-bench); the exe runs through tools/wine_run.sh. The load
# average before and after is printed too: on a shared machine the figures
# mean something only when it stays low.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
pairs=${1:-10}
linux=${2:-$root/build/gcc}/bench_kernel_index
windows=${3:-$root/build/windows-bench}/bench_kernel_index.exe
for program in "$linux" "$windows"; do
  [[ -f $program ]] || { echo "kernel_vs_linux: $program is not built" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run of the kernel: its line "run 1: T2 <s> s, TP <n>, index <i>" as
# "<T2> <index>". The program fails by itself when TP is not a million.
kernelRun() {
  "$@" 1 | awk '$1 == "run" { print $4, $9 }'
}

# "<T2> <index>" lines in; out: the median T2, lowest, highest, then the
# median index, lowest, highest, and the indexes' coefficient of variation
# in percent.
stats() {
  awk '
    { t[NR] = $1; i[NR] = $2; sum += $2; squares += $2 * $2 }
    function sortUp(a, n,  j, k, x) {
      for (j = 2; j <= n; j++) for (k = j; k > 1 && a[k - 1] > a[k]; k--) { x = a[k]; a[k] = a[k - 1]; a[k - 1] = x }
    }
    function median(a, n) { return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
    END {
      n = NR
      sortUp(t, n)
      sortUp(i, n)
      mean = sum / n
      cv = n > 1 ? sqrt((squares - n * mean * mean) / (n - 1)) / mean * 100 : 0
      printf "%.4f %.4f %.4f %g %d %d %.2f\n", median(t, n), t[1], t[n], median(i, n), i[1], i[n], cv
    }' "$1"
}

# Prints NAME's line of figures and keeps its median index in medianIndex.
describe() {
  local t tLow tHigh index indexLow indexHigh cv
  read -r t tLow tHigh index indexLow indexHigh cv < <(stats "$2")
  printf "%-8s median T2 %s s (%s .. %s), median index %s (%s .. %s, cv %s %%)\n" \
         "$1:" "$t" "$tLow" "$tHigh" "$index" "$indexLow" "$indexHigh" "$cv"
  medianIndex[$1]=$index
}
declare -A medianIndex

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((pair = 1; pair <= pairs; pair++)); do
  kernelRun "$linux" >>"$work/linux"
  kernelRun "$root/tools/wine_run.sh" "$windows" >>"$work/windows"
  read -r linuxT2 linuxIndex < <(tail -n 1 "$work/linux")
  read -r windowsT2 windowsIndex < <(tail -n 1 "$work/windows")
  printf "pair %2d: linux T2 %s s, index %s; windows T2 %s s, index %s\n" \
         "$pair" "$linuxT2" "$linuxIndex" "$windowsT2" "$windowsIndex"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
describe linux "$work/linux"
describe windows "$work/windows"
awk -v w="${medianIndex[windows]}" -v l="${medianIndex[linux]}" 'BEGIN {
  ratio = w / l
  printf "ratio of the median indexes windows / linux: %.4f (target 1.00 within 3 %%: %s)\n",
         ratio, ratio >= 0.97 && ratio <= 1.03 ? "met" : "missed"
}'
