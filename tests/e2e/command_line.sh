#!/usr/bin/env bash
# The real binary's command line and the faults of its input and output streams.
# usage: command_line.sh BINARY CASES-DIR VERSION
set -u
bin=$1
cases=$2
version=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

# run_case DESCRIPTION STATUS STDOUT STDERR COMMAND...: STDOUT "*" accepts anything
run_case() {
    local what=$1 want_status=$2 want_out=$3 want_err=$4
    shift 4
    "$@" >"$tmp/out" 2>"$tmp/err"
    local status=$?
    [ "$status" = "$want_status" ] || { echo "FAIL: $what: status $status, expected $want_status"; fail=1; }
    if [ "$want_out" != "*" ] && [ "$(cat "$tmp/out")" != "$want_out" ]; then
        echo "FAIL: $what: standard output:"; cat "$tmp/out"; fail=1
    fi
    [ "$(cat "$tmp/err")" = "$want_err" ] || { echo "FAIL: $what: standard error: $(cat "$tmp/err")"; fail=1; }
}

# Usage errors: the message within 80 columns (a long one goes on over indented lines),
# then the pointer to --help on a line of its own; status 2, nothing read or written.
try="Try 'groupstat --help' for more information."
usage_case() {  # usage_case ARGS MESSAGE, the arguments already split into argv
    local args=$1 message=$2
    "$bin" "${argv[@]}" </dev/null >"$tmp/out" 2>"$tmp/err"
    local status=$?
    [ "$status" = 2 ] || { echo "FAIL: groupstat $args: status $status, expected 2"; fail=1; }
    [ -s "$tmp/out" ] && { echo "FAIL: groupstat $args: standard output"; fail=1; }
    python3 - "$tmp/err" "$message" "$try" <<'PY' || { echo "FAIL: groupstat $args: standard error:"; cat "$tmp/err"; fail=1; }
import sys
lines = open(sys.argv[1]).read().split("\n")
message, try_line = sys.argv[2], sys.argv[3]
assert lines[-1] == "" and lines[-2] == try_line, "the last line points to --help"
body = lines[:-2]
assert body[0].startswith("groupstat: ") and all(l.startswith("groupstat:   ") for l in body[1:])
assert all(len(l) <= 80 for l in body) or len(body) == 1 and "'" in message, "within 80 columns"
words = " ".join(l[len("groupstat:"):].strip() for l in body)
assert words == " ".join(message.split()), words
PY
}
while IFS='|' read -r args message; do
    read -r -a argv <<<"$args"
    usage_case "$args" "$message"
done <<'TABLE'
--bogus|unknown option '--bogus'
-x|unknown option '-x'
--classes|option '--classes' needs a value
-k|option '-k' needs a value
--classes 0|--classes wants a whole number from 1 to 1000 or a rule (sturges, sqrt, rice, scott, fd, doane), not '0'
--classes 1001|--classes wants a whole number from 1 to 1000 or a rule (sturges, sqrt, rice, scott, fd, doane), not '1001'
-k 3x|--classes wants a whole number from 1 to 1000 or a rule (sturges, sqrt, rice, scott, fd, doane), not '3x'
--width=0|--width wants a number above 0, not '0'
--width -1|--width wants a number above 0, not '-1'
--tsv=yes|option '--tsv' takes no value
--tsv --csv|--tsv and --csv cannot be used together
-k 2 -w 10|only one of --classes, --width and --breaks can be used
--breaks 1,2 -w 10|only one of --classes, --width and --breaks can be used
--breaks 1|--breaks wants two or more increasing numbers split by commas, not '1'
--breaks 1,1|--breaks wants two or more increasing numbers split by commas, not '1,1'
--breaks 2,1|--breaks wants two or more increasing numbers split by commas, not '2,1'
--breaks 1,x|--breaks wants two or more increasing numbers split by commas, not '1,x'
--unit 0.2|--unit wants a power of ten such as 1, 0.1 or 0.01, not '0.2'
--unit 10|--unit wants a power of ten such as 1, 0.1 or 0.01, not '10'
--classes bogus|--classes wants a whole number from 1 to 1000 or a rule (sturges, sqrt, rice, scott, fd, doane), not 'bogus'
--table rows|--table wants classes, summary or both, not 'rows'
--delimiter ab|--delimiter wants one character, or tab, not 'ab'
--field 0|--field wants fields by number from 1, range (2-4) or name, not '0'
--decimal-comma -d ,|--decimal-comma cannot go with --delimiter ','
--width 1e999|--width wants a number above 0, not '1e999'
--layout grid|--layout wants rows or columns, not 'grid'
--layout rows --tsv|--layout is for the screen; it cannot go with --tsv, --csv or --table
--table summary --layout columns|--layout is for the screen; it cannot go with --tsv, --csv or --table
--sheet --tsv|--sheet is an output of its own; it cannot go with --tsv, --csv, --table or --layout
--csv --sheet|--sheet is an output of its own; it cannot go with --tsv, --csv, --table or --layout
--sheet --table classes|--sheet is an output of its own; it cannot go with --tsv, --csv, --table or --layout
--sheet --layout rows|--sheet is an output of its own; it cannot go with --tsv, --csv, --table or --layout
--sheet=yes|option '--sheet' takes no value
--digits 0 -k 3 --tsv|--digits wants a whole number from 1 to 17, not '0'
--digits 18 -k 3 --tsv|--digits wants a whole number from 1 to 17, not '18'
--digits 3 --tsv|--digits is for the data modes: it wants a class or reading option
-k 3 --digits 3|--digits is for the export: it wants --tsv, --csv or --table
-k 3 --digits 3 --sheet|--digits is for the export: it wants --tsv, --csv or --table
a b|only one FILE can be read, not 'b' too
TABLE

# Arguments the table above cannot spell: empty, with blanks, with control characters.
touch "$tmp/f"$'\e[2J'
while IFS='|' read -r args message; do
    eval "argv=($args)"
    usage_case "$args" "$message"
done <<'TABLE'
$'--x\e]0;pwned\a'|unknown option '--x\x1b]0;pwned\x07'
$'--caf\xc3\xa9'|unknown option '--café'
$'--w\xff'|unknown option '--w\xff'
--c|option '--c' is ambiguous; possibilities: '--classes' '--closed' '--count' '--csv'
--c=3|option '--c' is ambiguous; possibilities: '--classes' '--closed' '--count' '--csv'
--closed up|--closed wants left or right, not 'up'
--closed Right -w 5|--closed wants left or right, not 'Right'
--closed right --breaks 0,5,10|--closed is for classes of a width, a count or a rule; --breaks gives each class its limits
--wid 0|--width wants a number above 0, not '0'
--width ' 5'|--width wants a number above 0, not ' 5'
--width '5 '|--width wants a number above 0, not '5 '
-k $'\t3'|--classes wants a whole number from 1 to 1000 or a rule (sturges, sqrt, rice, scott, fd, doane), not '\x093'
-k +3|--classes wants a whole number from 1 to 1000 or a rule (sturges, sqrt, rice, scott, fd, doane), not '+3'
-w $'1\e[2J'|--width wants a number above 0, not '1\x1b[2J'
a $'b\e[2J'|only one FILE can be read, not 'b\x1b[2J' too
TABLE
run_case "an empty FILE" 2 "" "groupstat: cannot open '': No such file or directory" "$bin" '' </dev/null
run_case "a FILE named with control characters" 1 "" "groupstat: '$tmp/f\x1b[2J' holds no observations" \
    "$bin" -w5 "$tmp/f"$'\e[2J'
run_case "a missing FILE named with a control character" 2 "" \
    "groupstat: cannot open '$tmp/g\x07': No such file or directory" "$bin" "$tmp/g"$'\a'

note="groupstat: 1 observation lies in no class: 30"
hint="groupstat: read as the dialogue; data modes: groupstat -k sturges FILE, -f, -H"
help=$("$bin" --help </dev/null)
[ $? = 0 ] && [ "${help%%$'\n'*}" = "usage: groupstat [--tsv | --csv | --sheet] [FILE]" ] ||
    { echo "FAIL: --help"; fail=1; }
for option in --tsv --csv --classes --width --help --version "Exit status"; do
    grep -q -- "$option" <<<"$help" || { echo "FAIL: --help does not mention $option"; fail=1; }
done
# Every long option the usage names is described on a line of its own.
for option in $(sed -n '1,/^$/p' <<<"$help" | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
    grep -qE -- "^ +(-[A-Za-z], )?$option( |\$)" <<<"$help" || { echo "FAIL: --help describes no $option"; fail=1; }
done
# Every range --help states is the one enforced: both ends taken, one beyond each refused.
ranges=$(grep -oE -- '--classes K [^(]*\(-?[0-9]+ to -?[0-9]+\)' <<<"$help" |
    sed -E 's/^--([a-z]+) .*\((-?[0-9]+) to (-?[0-9]+)\)$/\1 \2 \3/')
[ "$(wc -l <<<"$ranges")" = 1 ] && [ -n "$ranges" ] || { echo "FAIL: --help states no range for --classes: $ranges"; fail=1; }
while read -r option low high; do
    [ -n "$option" ] || continue
    for value in "$low" "$high"; do
        printf '3 5 4' | "$bin" --"$option" "$value" --tsv >/dev/null 2>"$tmp/err"
        [ $? = 0 ] || { echo "FAIL: --$option $value, the end of the range --help states, refused: $(cat "$tmp/err")"; fail=1; }
    done
    for value in $((low - 1)) $((high + 1)); do
        "$bin" --"$option" "$value" </dev/null >/dev/null 2>&1
        [ $? = 2 ] || { echo "FAIL: --$option $value, beyond the range --help states, not refused"; fail=1; }
    done
done <<<"$ranges"
grep -qE -- '--width W +classes W wide \(above 0\)' <<<"$help" || { echo "FAIL: --help states no range for --width"; fail=1; }
printf '3 3.1' | "$bin" --width 0.001 --tsv >/dev/null 2>&1 || { echo "FAIL: --width 0.001, above 0, refused"; fail=1; }
run_case "one class, the fewest" 0 "$(printf 'baze\tfrom\tto\tlower\tupper\txi\tfi\tgi\tsi\n0\t0\t49\t-0.5\t49.5\t24.5\t6\t6\t1')" "" \
    bash -c 'printf "3 5 12 5 18 30" | "$0" -k 1 --no-raw --tsv | head -n 2' "$bin"
run_case "width 1 at the unit 1" 0 "$(printf 'baze\tfrom\tto\tlower\tupper\txi\tfi\tgi\tsi\n0\t3\t3\t2.5\t3.5\t3\t1\t1\t0.3333333333333333')" "" \
    bash -c 'printf "3 5 4" | "$0" -w 1 --tsv | head -n 2' "$bin"

# The last observation's digits in two reads of a pipe are one number.
run_case "a number split across two reads" 0 "$(cat "$cases/sample.out")" "$note" \
    bash -c '{ printf "6 2 0 9 10 19 3 5 12 5 18 3"; sleep 0.3; printf "0\n"; } | "$0"' "$bin"
# A byte 0xff first is a bad token, not the end of the input.
run_case "0xff at the start" 0 "$(cat "$cases/sample.out")" \
    "groupstat: skipped '\xff': not a whole number from -32768 to 32767"$'\n'"$note"$'\n'"$hint" \
    bash -c '{ printf "\377 "; cat "$1"; } | "$0"' "$bin" "$cases/sample.in"

# --version as GNU tools lay it out, naming the licence the project's LICENSE holds.
version_text="groupstat $version
Copyright (C) 2026 groupstat developers
License MIT: the MIT License <https://opensource.org/licenses/MIT>.
This is free software: you are free to change and redistribute it.
There is NO WARRANTY, to the extent permitted by law."
run_case "--version" 0 "$version_text" "" "$bin" --version
run_case "-V" 0 "$version_text" "" "$bin" -V
[ "$(head -n 1 "$cases/../../../LICENSE")" = "MIT License" ] || { echo "FAIL: LICENSE is not the MIT License --version names"; fail=1; }

# FILE: the same run as from standard input; "-" is standard input; options after it too.
sample_out=$(cat "$cases/sample.out")
run_case "FILE" 0 "$sample_out" "$note" "$bin" "$cases/sample.in" </dev/null
run_case "- as FILE" 0 "$sample_out" "$note" "$bin" - <"$cases/sample.in"
run_case "FILE before an option" 0 "$(cat "$cases/export_sample.out")" "$note" "$bin" "$cases/sample.in" --tsv </dev/null
run_case "-- before FILE" 0 "$sample_out" "$note" "$bin" -- "$cases/sample.in" </dev/null
run_case "missing FILE" 2 "" "groupstat: cannot open '$tmp/none': No such file or directory" "$bin" "$tmp/none"
run_case "directory as FILE" 2 "" "groupstat: cannot open '/': Is a directory" "$bin" /
run_case "FILE ending early" 1 "" "groupstat: input ended before the number of baze was read" \
    "$bin" <(echo 6)

# Standard input that cannot be read: a message, nothing on standard output, status 1.
run_case "closed standard input" 1 "" "groupstat: cannot read standard input: Bad file descriptor" "$bin" <&-
run_case "a directory as standard input" 1 "" "groupstat: cannot read standard input: Is a directory" "$bin" </
run_case "a directory in classes mode" 1 "" "groupstat: cannot read standard input: Is a directory" "$bin" -k 3 </

# Standard output that cannot be written is a failure, not a success.
if [ -w /dev/full ]; then
    run_case "the screen into a full device" 1 "*" "groupstat: could not write to standard output" bash -c '"$0" <"$1" >/dev/full' "$bin" "$cases/sample.in"
    run_case "the export into a full device" 1 "*" "groupstat: could not write to standard output" bash -c '"$0" --csv <"$1" >/dev/full' "$bin" "$cases/sample.in"
    # The screen of piped input is small enough to sit in the output's buffer: it must be
    # written out before the run looks at whether it was, and no picture then drawn.
    for args in "" "--sheet" "-w 5" "-w 5 --sheet"; do
        rm -f "$tmp/full.svg"
        run_case "piped, groupstat $args into a full device" 1 "*" "groupstat: could not write to standard output" \
            bash -c 'cat "$1" | "$0" $2 --svg "$3" >/dev/full' "$bin" "$cases/sample.in" "$args" "$tmp/full.svg"
        [ -e "$tmp/full.svg" ] && { echo "FAIL: piped, groupstat $args into a full device: a picture drawn"; fail=1; }
    done
fi
# --help and --version whose output fails say so, as a run does.
written="groupstat: could not write to standard output"
for option in --help --version; do
    [ -w /dev/full ] && run_case "$option into a full device" 1 "*" "$written" bash -c '"$0" "$1" >/dev/full' "$bin" "$option"
    run_case "$option with standard output closed" 1 "*" "$written" bash -c '"$0" "$1" >&-' "$bin" "$option"
done
[ $fail = 0 ] && echo "command line: all checks passed"
exit $fail
