#!/usr/bin/env bash
# The manual pages given as arguments render without a single warning: groff
# with every warning on, and man-db's rendering as a Debian package's lint
# checks it (which also finds lines that cannot be broken).
set -euo pipefail
command -v groff >/dev/null || { echo "SKIP: groff is not installed" >&2; exit 77; }

status=0
for page; do
  warnings=$(
    groff -man -ww -z "$page" 2>&1 || echo "groff failed"
    if command -v man >/dev/null; then
      LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null ||
        echo "man failed"
    fi
  )
  if [[ -n $warnings ]]; then
    printf 'FAIL: %s:\n%s\n' "$page" "$warnings" >&2
    status=1
  fi
done
exit $status
