#!/usr/bin/env bash
# Fails when the built prime-count kernel holds an integer divide narrower or
# other than the unsigned 64-bit one, or no unsigned 64-bit divide at all.
# Every remainder of the measured work is an unsigned 64-bit division; a
# compiler that guards it with a run-time test and divides in 32 bits when the
# operands fit (as Clang does by default on x86-64) makes the kernel much
# faster than the work its index stands for.
#
# Usage: check_kernel_divide.sh LIBRARY_OR_OBJECT [OBJECT_NAME]
#   OBJECT_NAME is the kernel's object, inside the library or the path
#   itself; by default prime_kernel.cpp.o (MinGW builds name it
#   prime_kernel.cpp.obj). ELF and PE objects alike: Debian's objdump reads
#   both. Exits 77 (skipped) on a machine whose divide instructions it does
#   not know.
set -euo pipefail

binary=$1
object=${2:-prime_kernel.cpp.o}

listing=$(objdump -d -C -M suffix --no-show-raw-insn "$binary")

# Only the kernel's own object: its header line is "NAME:  file format ...".
kernel=$(awk -v object="$object" '
  / file format / {
    name = $1
    sub(/:$/, "", name)
    inside = length(name) >= length(object) && substr(name, length(name) - length(object) + 1) == object
    if (inside) { print; found = 1 }
    next
  }
  inside { print }
  END { exit !found }' <<<"$listing") || { echo "FAIL: no $object in $binary"; exit 1; }

if ! grep -q 'file format .*x86-64' <<<"$kernel"; then
  echo "SKIPPED: the divide check knows x86-64 only; $object is: $(grep -m1 -o 'file format .*' <<<"$kernel")"
  exit 77
fi

# Every integer divide, as "function: instruction".
divides=$(awk -F'\t' '
  /^[0-9a-f]+ <.*>:$/ { function_name = $0; sub(/^[0-9a-f]+ /, "", function_name); next }
  NF >= 2 && $2 ~ /^([a-z.]+ )*i?div[bwlq]([ \t]|$)/ { print function_name " " $2 }' <<<"$kernel")

wide=$(grep -E '(^|[ >:])divq( |$)' <<<"$divides" || true)
narrow=$(grep -vE '(^|[ >:])divq( |$)' <<<"$divides" || true)

status=0
if [ -n "$narrow" ]; then
  echo "FAIL: the kernel holds divides other than the unsigned 64-bit one:"
  echo "$narrow"
  status=1
fi
if [ -z "$wide" ]; then
  echo "FAIL: the kernel holds no unsigned 64-bit divide (divq)"
  status=1
fi
[ $status -eq 0 ] && echo "OK: $(wc -l <<<"$wide") unsigned 64-bit divides and no other divide in $object"
exit $status
