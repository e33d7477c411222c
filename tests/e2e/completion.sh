#!/usr/bin/env bash
# The bash completion, sourced and called as bash calls it: every option --help lists
# completes and no other, the values --help gives for --classes, --layout and --table,
# and file names for FILE, --svg and --html.
# usage: completion.sh BINARY COMPLETION-SCRIPT
set -u
export LC_ALL=C
bin=$1
script=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

# shellcheck source=/dev/null
source "$script" || { echo "FAIL: the completion script does not load"; exit 1; }
complete -p groupstat 2>/dev/null | grep -q -- '-F _groupstat' ||
    { echo "FAIL: the script completes no groupstat command"; exit 1; }

# completions WORD...: what completing the last WORD of "groupstat WORD..." offers, sorted,
# on one line, and anything the completion writes to standard error.
completions() {
    COMP_WORDS=(groupstat "$@")
    COMP_CWORD=$#
    COMP_LINE="groupstat $*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _groupstat 2>"$tmp/err"
    [ ${#COMPREPLY[@]} -gt 0 ] && printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' '
    [ -s "$tmp/err" ] && echo "and writes: $(cat "$tmp/err")"
}

# expect DESCRIPTION WANT WORD...
expect() {
    local what=$1 want=$2 got
    shift 2
    got=$(completions "$@")
    [ "$got" = "$want" ] || { echo "FAIL: $what: '$got', expected '$want'"; fail=1; }
}

help=$("$bin" --help) || { echo "FAIL: --help"; exit 1; }
mapfile -t longs < <(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | sort -u)
mapfile -t shorts < <(grep -oE -- '^ +-[A-Za-z],' <<<"$help" | tr -d ' ,' | sort -u)
[ ${#longs[@]} -ge 10 ] && [ ${#shorts[@]} -ge 5 ] ||
    { echo "FAIL: --help lists only ${longs[*]} ${shorts[*]}"; exit 1; }

# Every option --help lists completes from its whole name, and only options it lists are
# offered.
for option in "${longs[@]}" "${shorts[@]}"; do
    completions "$option" | tr ' ' '\n' | grep -qxF -- "$option" || { echo "FAIL: $option does not complete"; fail=1; }
done
for offered in $(completions -); do
    printf '%s\n' "${longs[@]}" "${shorts[@]}" | grep -qxF -- "$offered" ||
        { echo "FAIL: '$offered' is offered but --help lists no such option"; fail=1; }
done
expect "-- offers the long options" "$(printf '%s\n' "${longs[@]}" | paste -sd ' ')" --

# The values --help states: the rules after RULE, the words of [--layout a|b] and [--table a|b].
rules=$(grep -oE -- 'RULE +[a-z, ]+ or [a-z]+' <<<"$help" | sed -E 's/^RULE +//; s/,? or /, /; s/, /\n/g' | sort | paste -sd ' ')
layouts=$(grep -oE -- '\[--layout [a-z|]+' <<<"$help" | sed 's/.* //; s/|/\n/g' | sort | paste -sd ' ')
tables=$(grep -oE -- '\[--table [a-z|]+' <<<"$help" | sed 's/.* //; s/|/\n/g' | sort | paste -sd ' ')
[ "$(wc -w <<<"$rules")" = 6 ] && [ -n "$layouts" ] && [ -n "$tables" ] ||
    { echo "FAIL: --help's values: rules '$rules', layouts '$layouts', tables '$tables'"; fail=1; }

mkdir "$tmp/files" "$tmp/files/dir"
touch "$tmp/files/data.csv" "$tmp/files/two words.txt" "$tmp/files/-dash" "$tmp/files/chart.svg"
cd "$tmp/files" || exit 1
while IFS='|' read -r what want words; do
    eval "argv=($words)"
    expect "$what" "$want" "${argv[@]}"
done <<TABLE
--classes|$rules|--classes ''
-k|$rules|-k ''
--classes=|$rules|--classes = ''
a rule's start|scott sqrt sturges|--classes s
a rule after a file|$rules|data.csv -k ''
--layout|$layouts|--layout ''
--closed|left right|--closed ''
--table|$tables|--table ''
--table=|$tables|--table = ''
--layout after another option|$layouts|--tsv --layout ''
a long option's start|--header --help|--he
a short option|-H|-H
FILE|-dash chart.svg data.csv dir two words.txt|''
FILE's start|data.csv dir|d
a name with a blank|two words.txt|tw
FILE after an option's value|chart.svg|-w 5 c
--svg|-dash chart.svg data.csv dir two words.txt|--svg ''
--svg=|chart.svg|--svg = c
--html|-dash chart.svg data.csv dir two words.txt|--html ''
--html=|chart.svg|--html = c
after --, a name like an option|-dash|-- -
--width takes a number||--width ''
--breaks takes numbers||-b ''
--field takes a field||--field ''
--delimiter takes a character||-d ''
--unit takes a power of ten||--unit ''
TABLE

[ $fail = 0 ] && echo "completion: all checks passed"
exit $fail
