#!/usr/bin/env bash
# The kernel of the Windows build under Wine beside the Linux build's, on the
# same machine in one sitting: PAIRS runs of each (10 by default), one process
# a run, Linux and Windows in turn so that a change in the machine's load
# falls on both alike. Prints every pair, then for each build the median T2,
# index and processor time with their spread (lowest .. highest, and the
# indexes' coefficient of variation), and the ratio of the median indexes
# Windows / Linux, whose target is 1.00 within 3 %. Beside it, the same
# comparison from the processor times (Linux / Windows), which other work on
# a shared machine disturbs far less. Run by hand:
#   bench/windows/kernel_vs_linux.sh [PAIRS] [LINUX_BUILD] [WINDOWS_BUILD]
# with bench_kernel_index built in both (by default build/gcc and
# build/windows, as test.sh makes them); the exe runs through
# tools/wine_run.sh in the Wine prefix WINEPREFIX (by default wineprefix in
# the Windows build folder), whose Wine session is started once and kept up
# until the end: Wine starts its service processes with a session, and
# their start-up would otherwise run beside every Windows run. The load
# average before and after is printed too: on a shared machine the elapsed
# figures mean something only when it stays low.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
pairs=${1:-10}
linux=${2:-$root/build/gcc}/bench_kernel_index
windows=${3:-$root/build/windows}/bench_kernel_index.exe
for program in "$linux" "$windows"; do
  [[ -f $program ]] || { echo "kernel_vs_linux: $program is not built" >&2; exit 1; }
done
export WINEPREFIX=${WINEPREFIX:-$(cd "$(dirname "$windows")" && pwd)/wineprefix}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run of the kernel: its line "run 1: T2 <s> s, TP <n>, index <i>, cpu
# <s> s" as "<T2> <index> <cpu>". The program fails by itself when TP is not
# a million.
kernelRun() {
  "$@" 1 | awk '$1 == "run" { gsub(",", ""); print $4, $9, $11 }'
}

# "<T2> <index> <cpu>" lines in; out: the median, lowest and highest of each
# column in turn, then the indexes' coefficient of variation in percent.
stats() {
  awk '
    { for (c = 1; c <= 3; c++) v[c, NR] = $c; sum += $2; squares += $2 * $2 }
    END {
      n = NR
      for (c = 1; c <= 3; c++) {
        for (j = 1; j <= n; j++) a[j] = v[c, j]
        for (j = 2; j <= n; j++) for (k = j; k > 1 && a[k - 1] > a[k]; k--) { x = a[k]; a[k] = a[k - 1]; a[k - 1] = x }
        printf "%s %s %s ", n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2, a[1], a[n]
      }
      mean = sum / n
      printf "%.2f\n", (n > 1) ? sqrt((squares - n * mean * mean) / (n - 1)) / mean * 100 : 0
    }' "$1"
}

# Prints NAME's line of figures and keeps its medians in medianIndex and
# medianCpu.
declare -A medianIndex medianCpu
describe() {
  local t tLow tHigh index indexLow indexHigh cpu cpuLow cpuHigh cv
  read -r t tLow tHigh index indexLow indexHigh cpu cpuLow cpuHigh cv < <(stats "$2")
  printf "%-8s median T2 %.4f s (%.4f .. %.4f), index %s (%s .. %s, cv %s %%), cpu %.3f s (%.3f .. %.3f)\n" \
         "$1:" "$t" "$tLow" "$tHigh" "$index" "$indexLow" "$indexHigh" "$cv" "$cpu" "$cpuLow" "$cpuHigh"
  medianIndex[$1]=$index
  medianCpu[$1]=$cpu
}

# A run of no kernel runs makes the prefix when it is missing; once that
# session has ended, a session that stays up is started and warmed.
"$root/tools/wine_run.sh" "$windows" 0
wineserver -w
wineserver -p
trap 'wineserver -k; rm -rf "$work"' EXIT
"$root/tools/wine_run.sh" "$windows" 0

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((pair = 1; pair <= pairs; pair++)); do
  kernelRun "$linux" >>"$work/linux"
  kernelRun "$root/tools/wine_run.sh" "$windows" >>"$work/windows"
  read -r linuxT2 linuxIndex linuxCpu < <(tail -n 1 "$work/linux")
  read -r windowsT2 windowsIndex windowsCpu < <(tail -n 1 "$work/windows")
  printf "pair %2d: linux T2 %s s, index %s, cpu %s s; windows T2 %s s, index %s, cpu %s s\n" \
         "$pair" "$linuxT2" "$linuxIndex" "$linuxCpu" "$windowsT2" "$windowsIndex" "$windowsCpu"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
describe linux "$work/linux"
describe windows "$work/windows"
awk -v wi="${medianIndex[windows]}" -v li="${medianIndex[linux]}" \
    -v wc="${medianCpu[windows]}" -v lc="${medianCpu[linux]}" 'BEGIN {
  ratio = wi / li
  printf "ratio of the median indexes windows / linux: %.4f (target 1.00 within 3 %%: %s)\n",
         ratio, (ratio >= 0.97 && ratio <= 1.03) ? "met" : "missed"
  printf "ratio of the median processor times linux / windows: %.4f\n", lc / wc
}'
