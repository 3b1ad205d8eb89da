#!/usr/bin/env bash
# Fails when the built prime-count kernel holds an integer divide narrower or
# other than the unsigned 64-bit one, or no unsigned 64-bit divide at all.
# Every remainder of the measured work is an unsigned 64-bit division; a
# compiler that guards it with a run-time test and divides in 32 bits when the
# operands fit (as Clang does by default on x86-64) makes the kernel much
# faster than the work its index stands for.
#
# Usage: [OBJDUMP=objdump] check_kernel_divide.sh LIBRARY_OR_OBJECT [OBJECT_NAME]
#   OBJECT_NAME is the kernel's object, inside the library or the path
#   itself; by default prime_kernel.cpp.o (MinGW builds name it
#   prime_kernel.cpp.obj). OBJDUMP is a GNU objdump that reads the object:
#   Debian's own reads x86-64 ELF and PE alike, a cross build's objects need
#   the cross binutils' (aarch64-linux-gnu-objdump). It knows the divides of
#   x86-64 (the unsigned 64-bit one is divq) and AArch64 (udiv on x
#   registers); elsewhere it exits 77 (skipped).
set -euo pipefail

binary=$1
object=${2:-prime_kernel.cpp.o}
objdump=${OBJDUMP:-objdump}

# kernel_part: the part of an objdump listing on stdin that belongs to the
# kernel's own object, whose header line is "NAME:  file format ..."; fails
# when there is none.
kernel_part() {
  awk -v object="$object" '
    / file format / {
      name = $1
      sub(/:$/, "", name)
      inside = length(name) >= length(object) && substr(name, length(name) - length(object) + 1) == object
      if (inside) { print; found = 1 }
      next
    }
    inside { print }
    END { exit !found }'
}

format=$("$objdump" -f "$binary" | kernel_part | grep -m1 -o 'file format .*') ||
  { echo "FAIL: no $object in $binary"; exit 1; }

# The unsigned 64-bit divide as a line of the list below, and its name.
case $format in
  *x86-64*)
    options=(-M suffix)
    wide_pattern=' divq( |$)'
    wide_name='divq'
    ;;
  *aarch64*)
    # The register width is the operation's: udiv w is a 32-bit divide.
    options=()
    wide_pattern=' udiv x[0-9]+, x[0-9]+, x[0-9]+$'
    wide_name='udiv on x registers'
    ;;
  *)
    echo "SKIPPED: the divide check knows x86-64 and AArch64 only; $object is: $format (OBJDUMP=$objdump)"
    exit 77
    ;;
esac

kernel=$("$objdump" -d -C "${options[@]}" --no-show-raw-insn "$binary" | kernel_part)

# Every integer divide, as "function: instruction operands". x86-64 lists an
# instruction with its operands in one field (div, idiv with their size
# suffix), AArch64 the operands in a field of their own (udiv, sdiv).
divides=$(awk -F'\t' '
  /^[0-9a-f]+ <.*>:$/ { function_name = $0; sub(/^[0-9a-f]+ /, "", function_name); next }
  NF >= 2 && $2 ~ /^([a-z.]+ )*i?div[bwlq]([ \t]|$)/ { print function_name " " $2 }
  NF >= 3 && $2 ~ /^[su]div$/ { print function_name " " $2 " " $3 }' <<<"$kernel")

wide=$(grep -E -- "$wide_pattern" <<<"$divides" || true)
narrow=$(grep -vE -- "$wide_pattern" <<<"$divides" || true)

status=0
if [ -n "$narrow" ]; then
  echo "FAIL: the kernel holds divides other than the unsigned 64-bit one:"
  echo "$narrow"
  status=1
fi
if [ -z "$wide" ]; then
  echo "FAIL: the kernel holds no unsigned 64-bit divide ($wide_name)"
  status=1
fi
[ $status -eq 0 ] && echo "OK: $(wc -l <<<"$wide") unsigned 64-bit divides and no other divide in $object"
exit $status
