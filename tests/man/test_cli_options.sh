#!/usr/bin/env bash
# A program's manual page (vorlandine-cli's, vorlandine-server's) documents
# exactly the options that the program's --help lists, short and long, and
# every value range --help gives; and exactly its subcommands, each in a
# part of COMMANDS of its own with exactly the options of its own --help
# (its --help aside, which every command has).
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
# The page's text from a line to the next heading: roff undone as above.
page_part() {  # START_PATTERN END_PATTERN
  sed -n "/$1/,/$2/{/$1/d;/$2/d;p}" "$page" | sed 's/\\-/-/g; s/\\f[BIRP]//g'
}

help_commands=$(sed -n '/^Subcommands:/,/^$/p' <<<"$help" | awk 'NR > 1 && NF {print $1}' | sort)
page_commands=$(page_part '^\.SH COMMANDS' '^\.SH ' | sed -n 's/^\.SS \([a-z-]*\)$/\1/p' | sort)
difference=$(diff <(echo "$help_commands") <(echo "$page_commands")) ||
  fail "the subcommands of --help (<) and of COMMANDS in $page (>) differ: $difference"
for command in $help_commands; do
  command_help=$("$cli" "$command" --help) || fail "$cli $command --help failed"
  command_options=$(sed -n '/^Options:/,/^$/p' <<<"$command_help" | option_names | grep -vxE -- '-h|--help' || true)
  page_command=$(page_part "^\\.SS $command\$" '^\.S[SH] ' | option_names || true)
  difference=$(diff <(echo "$command_options") <(echo "$page_command")) ||
    fail "the options of $command --help (<) and of its part of $page (>) differ: $difference"
done
echo "$(option_names <<<"$help_options" | wc -l) options and their ranges agree, and $(wc -w <<<"$help_commands") commands"
