#!/usr/bin/env bash
# vorlandine-cli's manual page documents exactly the options that the
# program's --help lists, short and long, and every value range --help
# gives.
set -euo pipefail
cli=${1:?the program}
page=${2:?its manual page}

fail() { echo "FAIL: $*" >&2; exit 1; }

help=$("$cli" --help) || fail "$cli --help failed"
help_options=$(sed -n '/^Options:/,/^$/p' <<<"$help")
# The OPTIONS section as plain text: roff's escaped hyphens and font changes
# undone.
page_options=$(sed -n '/^\.SH OPTIONS/,/^\.SH /{/^\.SH /d;p}' "$page" | sed 's/\\-/-/g; s/\\f[BIRP]//g')
[[ -n $help_options ]] || fail "no Options: section in --help"
[[ -n $page_options ]] || fail "no OPTIONS section in $page"

# The option names in a text: a word that starts with - or -- after the
# line's start, a space or a comma.
option_names() {
  grep -oE -- '(^|[ ,])--?[a-z][a-z-]*' | grep -oE -- '--?[a-z][a-z-]*' | sort -u
}

difference=$(diff <(option_names <<<"$help_options") <(option_names <<<"$page_options")) ||
  fail "the options of --help (<) and of $page (>) differ: $difference"

while read -r range; do
  grep -qF -- "$range" <<<"$page_options" || fail "$page does not give the range \"$range\" of --help"
done < <(grep -oE '[0-9]+ to [0-9]+' <<<"$help_options")
echo "$(option_names <<<"$help_options" | wc -l) options and their ranges agree"
