#!/usr/bin/env bash
# The reading rules of the data modes, each with what it reads (n and the sum) or the
# message and status it ends with.
# usage: data_reading.sh BINARY
set -u
bin=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

# ARGS | INPUT (printf format) | STATUS | N SUM (from --table summary) | STANDARD ERROR, with @
# for the input's name quoted, % for it as it begins a message of a line, and ^ between
# lines
while IFS='|' read -r args input status counts err; do
    [ -z "$args$input" ] && continue
    read -r -a argv <<<"$args"
    # shellcheck disable=SC2059
    printf -- "$input" >"$tmp/in"
    "$bin" "${argv[@]}" --table summary "$tmp/in" >"$tmp/out" 2>"$tmp/err"
    got=$?
    what="groupstat $args on '$input'"
    [ "$got" = "$status" ] || { echo "FAIL: $what: status $got, expected $status"; fail=1; }
    if [ -n "$counts" ]; then
        have=$(sed -n 2p "$tmp/out" | cut -f1,2 | tr '\t' ' ')
        [ "$have" = "$counts" ] || { echo "FAIL: $what: n and sum '$have', expected '$counts'"; fail=1; }
    elif [ -s "$tmp/out" ]; then
        echo "FAIL: $what: standard output when it should have none"; fail=1
    fi
    want_err=${err//@/"'$tmp/in'"}
    want_err=${want_err//%/"$tmp/in"}
    want_err=${want_err//^/$'\n'}
    # The export's note on how a count's classes were made, and those on the raw figures
    # (where the classes mislead, over lines of their own), are not what these cases read for.
    grep -v -e '^groupstat: .* classes\? of width .*; unit [0-9.]*$' -e '^groupstat: the classes mislead' \
        -e '^groupstat:   ' -e '^groupstat: the raw figures are left empty' "$tmp/err" >"$tmp/told"
    [ "$(cat "$tmp/told")" = "$want_err" ] || { echo "FAIL: $what: standard error '$(cat "$tmp/told")', expected '$want_err'"; fail=1; }
done <<'TABLE'
-k 3|1 2.5 -3e1 +4\n|0|4 -22.5|groupstat: CU is not meaningful for a mean below 0
-k 3|1 2\n\n3\t\r\n4|0|4 10|
-k 3|\xef\xbb\xbf5 6\n|0|2 11|
-k 3|1 2\r3\r# a comment\rabc\r|1||groupstat: %:4: 'abc' is not a number
-H -f x -k 3|x\r1\r2\r\r|0|2 3|groupstat: 1 blank line skipped
-f 1 -k 3|1\r2\r3|0|3 6|
-f 1 -k 3 --skip-bad|1\n2,5\n3,5\n4\n|0|2 5|groupstat: %:2: field 1: '2,5' is not a number, skipped^groupstat: the fields were split at blanks; -d , splits them at commas^groupstat: %:3: field 1: '3,5' is not a number, skipped^groupstat: 2 bad values skipped
-k 3|1\r\n2\r3\n|0|3 6|
-k 3|# a comment 7\n  # another\n1 2 # not a comment here\n|1||groupstat: %:3: '#' is not a number
-k 3|1 NA n/a NaN null Null 2\n|0|2 3|groupstat: 5 missing values skipped
-k 3|1 inf 2\n|1||groupstat: %:1: 'inf' is infinite
-k 3|1 -INFINITY 2\n|1||groupstat: %:1: '-INFINITY' is infinite
-k 3|1\n2\n0x10\n|1||groupstat: %:3: '0x10' is not a number
-k 2|1234567890123456789012345 1\n|1||groupstat: %:1: '1234567890123456789012345' has too many digits
-k 2|1.2345678901234567e24 1\n|0|2 1.2345678901234568e+24|
-w 1|1\n1152921504606846976\n|1||groupstat: %:2: '1152921504606846976' has too many digits
-k 2 --skip-bad|1 1152921504606846977 2\n|0|2 3|groupstat: %:1: '1152921504606846977' has too many digits, skipped^groupstat: 1 bad value skipped
-k 2|0.000000000000000000001 -0.5\n|0|2 -0.5|groupstat: CU is not meaningful for a mean below 0
-k 3|1 1e999\n|1||groupstat: %:1: '1e999' is out of range
-k 3|1 1e-999\n|1||groupstat: %:1: '1e-999' is out of range
-k 3|1 1.5.2\n|1||groupstat: %:1: '1.5.2' is not a number
-k 3|1 \x1b[2J\n|1||groupstat: %:1: '\x1b[2J' is not a number
-k 3|\xff\n|1||groupstat: %:1: '\xff' is not a number
-k 3 --skip-bad|1 x 2 y\n|0|2 3|groupstat: %:1: 'x' is not a number, skipped^groupstat: %:1: 'y' is not a number, skipped^groupstat: 2 bad values skipped
-k 3 --skip-bad|1 inf 1e400 -Infinity 2\n|0|2 3|groupstat: %:1: 'inf' is infinite, skipped^groupstat: %:1: '1e400' is out of range, skipped^groupstat: %:1: '-Infinity' is infinite, skipped^groupstat: 3 bad values skipped
-k 3|NA\n|1||groupstat: @ holds no observations^groupstat: 1 missing value skipped
-k 3|\n\n|1||groupstat: @ holds no observations
-f 2|a 1\nb 2 x\nc\n|0|2 3|groupstat: 1 missing value skipped
-d ,|1\n2,y\n|0|2 3|
-d ,|1,x\n2,y\n|1||groupstat: % has 2 columns split at commas (1, 2);^groupstat: choose one with -f, e.g. -f 1
-d , -f 2|a,1\nb,\nc,3.5\n|0|2 4.5|groupstat: 1 missing value skipped
-d , -f 2|a,1\nb,zz\n|1||groupstat: %:2: field 2: 'zz' is not a number
-d ; -f 2|"a;b";"1,5"\n"c""d";2\n|1||groupstat: %:1: field 2: '1,5' is not a number
-d ; -f 2 --decimal-comma|"a;b";"1,5"\n"c""d";2\n|0|2 3.5|
-d , -f 2|"multi\nline",4\nx,5\n|0|2 9|
-d , -f 2|"open,4\n|1||groupstat: %:1: field 1: its quote is never closed
-H -f a|a,b\n1,2\n3,"4\n5\n|1||groupstat: %:3: field 2: its quote is never closed
-d tab -f 2|a\t1\nb\t\t2\n|0|1 1|groupstat: 1 missing value skipped^groupstat: S2, S and CU are undefined for a single observation
-d tab -f 2|"a"\t"1"\n"b\tc"\t"2"\n|0|2 3|
-H -d , -f h|# first\nname,h\nann,1.5\nbob,2\n|0|2 3.5|groupstat: 1 comment line skipped
-H -d , -f w|name,h\nann,1.5\n|1||groupstat: %:1: no column 'w'; its columns are 'name', 'h'
-H -d ,|x\n1\n2\n|0|2 3|
-H|only a header\n|1||groupstat: @ holds no observations
-f 2|a,1\nb,2\n|0|2 3|
-f 2|a\t1,5\nb\t2\n|1||groupstat: %:1: field 2: '1,5' is not a number
-f 2|a;1\nb;2\n|0|2 3|
-f 2|"x,y";1\n"z";2\n|0|2 3|
-H -f v|"id";"name, full";"v"\n1;"a, b";7\n2;c;8\n|0|2 15|
-f 2|a 1\nb 2\n|0|2 3|
-f 2 --decimal-comma|a;1,5\nb;2\n|0|2 3.5|
-f 2 --decimal-comma|a 1,5\nb 2\n|0|2 3.5|
-H -f score|# top\nname,score\n#1 Hit,12\n\nb,14\n|0|2 26|groupstat: 1 blank line skipped^groupstat: 1 comment line skipped
-H -f score|name\tscore\n"x"\t"12"\n"y"\t"3"\n|0|2 15|
-H -f height|height\n172.5\nNA\n165\n|0|2 337.5|groupstat: 1 missing value skipped
-H -f 1|x\n1;2\n|1||groupstat: %:2: field 1: '1;2' is not a number^groupstat: the fields were split at blanks; -d ';' splits them at semicolons
-H -f y --decimal-comma|x,y\n1,5\n|1||groupstat: %:1: no column 'y'; its one column is 'x,y'
-f 3|1,2\n3\n|1||groupstat: %: no line holds field 3; the lines hold at most 2 fields
--decimal-comma -k 2|172,5 3\n|0|2 175.5|
--unit 0.1|1.5 2\n|0|2 3.5|
--unit 0.1|1.5 2.25\n|1||groupstat: %:1: 2.25 has more decimals than --unit 0.1
-w 1|-5 -3 -1\n|0|3 -9|groupstat: CU is not meaningful for a mean below 0
-w 1|-1 1\n|0|2 0|groupstat: CU is undefined for a mean of 0
--breaks 0,10|-1 5 10 11\n|0|2 15|groupstat: 2 observations lie outside the breaks: -1 11
--breaks 0,10|-1 11\n|1||groupstat: @ holds no observation between the breaks
TABLE

# The FILE's name gives the delimiter before its first line does, and -d before either:
# NAME | ARGS | INPUT (printf format) | N SUM, or ! for a refusal of status 1.
while IFS='|' read -r name args input counts; do
    read -r -a argv <<<"$args"
    # shellcheck disable=SC2059
    printf -- "$input" >"$tmp/$name"
    "$bin" "${argv[@]}" --table summary "$tmp/$name" >"$tmp/out" 2>"$tmp/err"
    got=$?
    have=$(sed -n 2p "$tmp/out" | cut -f1,2 | tr '\t' ' ')
    [ "$counts" = "!" ] && { [ "$got" = 1 ] && [ ! -s "$tmp/out" ]; } && continue
    [ "$got" = 0 ] && [ "$have" = "$counts" ] ||
        { echo "FAIL: groupstat $args $name on '$input': status $got, '$have': $(cat "$tmp/err")"; fail=1; }
done <<'TABLE'
a.csv|-f 2|a\tb,1\nc\td,2\n|2 3
a.txt|-f 2|a\tb,1\nc\td,2\n|!
b.CSV|-f 2 --decimal-comma|a\tb;1,5\nc;2\n|2 3.5
c.tsv|-H -f 2|x,y\n1\t2\n3\t4\n|2 6
c.txt|-H -f 2|x,y\n1\t2\n3\t4\n|!
d.csv|-f 2 -d ;|a;1\nb,c;2\n|2 3
e.csv|-H -f v|v\n1\n"2"\n|2 3
TABLE

# A FILE whose name's delimiter splits none of its lines: the message names the -d they
# seem to want, alike from the reader of one field (one thread) and of records (groups).
# NAME | INPUT (printf format) | THE MESSAGE'S SECOND LINE, empty for none
while IFS='|' read -r name input hint; do
    # shellcheck disable=SC2059
    printf -- "$input" >"$tmp/$name"
    want="groupstat: $tmp/$name: no line holds field 2; the lines hold at most 1 field"
    [ -n "$hint" ] && want+=$'\n'"groupstat: $hint"
    for reading in one records; do
        if [ $reading = one ]; then
            GROUPSTAT_THREADS=1 "$bin" -f 2 -w 1 "$tmp/$name" >"$tmp/out" 2>"$tmp/err"
        else
            "$bin" -f 2 -g 1 -w 1 "$tmp/$name" >"$tmp/out" 2>"$tmp/err"
        fi
        got=$?
        [ "$got" = 1 ] && [ ! -s "$tmp/out" ] && [ "$(cat "$tmp/err")" = "$want" ] ||
            { echo "FAIL: $name ($reading): status $got: '$(cat "$tmp/err")', expected '$want'"; fail=1; }
    done
done <<'TABLE'
blank.csv|a 1\nb 2\n|its name splits at commas; -d ' ' splits these lines at spaces
runs.csv|# x,y\n\na  1\nb 2\n|its name splits at commas; standard input splits at blank runs
semi.tsv|a;1\nb;2\n|its name splits at tabs; -d ';' splits these lines at semicolons
tabs.CSV|a\t1\n|its name splits at commas; -d tab splits these lines at tabs
comma.tsv|a,1\n|its name splits at tabs; -d , splits these lines at commas
word.csv|abc\ndef\n|
TABLE
# -d given, or the delimiter found from the first line, names no other.
printf 'a 1\n' >"$tmp/given.csv"
"$bin" -d , -f 2 -w 1 "$tmp/given.csv" 2>"$tmp/err"
[ "$(wc -l <"$tmp/err")" = 1 ] || { echo "FAIL: -d , on blanks: $(cat "$tmp/err")"; fail=1; }

# Widths far too narrow for values far apart name one that fits, and do not hang on it.
for values in "1e300 -1e300" "-9.99e300 5" "123456789012 123456789013.5 -9.99e300 1e-30"; do
    timeout 10 "$bin" -w 0.5 --tsv <<<"$values" >/dev/null 2>"$tmp/err"
    status=$?
    [ "$status" = 2 ] && grep -q "try --width" "$tmp/err" || { echo "FAIL: -w 0.5 on $values: status $status: $(cat "$tmp/err")"; fail=1; }
done
# The width named is the narrowest that fits.
"$bin" -w 1 <<<"3 30" 2>"$tmp/err"
grep -q "try --width 2, --tsv or --svg$" "$tmp/err" || { echo "FAIL: -w 1 on 3 30: $(cat "$tmp/err")"; fail=1; }
"$bin" -w 10 <<<"3 448" 2>"$tmp/err"
grep -q "try --width 23, --tsv or --svg$" "$tmp/err" || { echo "FAIL: -w 10 on 3 448: $(cat "$tmp/err")"; fail=1; }

# Any number of observations: counts do not stop at 16 bits.
seq 1 100000 >"$tmp/many"
have=$("$bin" -w 1000 --table summary "$tmp/many" | sed -n 2p | cut -f1,2)
[ "$have" = "100000	5000050000" ] || { echo "FAIL: 100000 observations: '$have'"; fail=1; }
# The data modes' columns screen lists 17 observations of a class under its two summary
# lines and the raw figures' line; a class of 18 goes to the rows layout.
for listed in 17 18; do
    want=$([ $listed = 17 ] && echo "1-1" || echo "baze")
    have=$({ yes 5 | head -n $listed; echo 1 2 3 4 6 7; } | LC_ALL=C "$bin" -w 1 2>/dev/null | awk 'NR == 1 {print $1}')
    [ "$have" = "$want" ] || { echo "FAIL: a class of $listed on the screen: '$have'"; fail=1; }
done
# A value finer than --unit names its field, read by one thread or by helpers, for one
# table or many.
printf 'a,b\nx,1\ny,2.5\n' >"$tmp/u.csv"
want="groupstat: $tmp/u.csv:3: field 2: 2.5 has more decimals than --unit 1"
for threads in 1 4; do
    for group in "" "-g a"; do
        # shellcheck disable=SC2086
        GROUPSTAT_THREADS=$threads "$bin" -H -f b $group --unit 1 "$tmp/u.csv" >/dev/null 2>"$tmp/err"
        [ "$(cat "$tmp/err")" = "$want" ] || { echo "FAIL: --unit 1 on $threads threads $group: $(cat "$tmp/err")"; fail=1; }
    done
done
[ $fail = 0 ] && echo "data reading: all checks passed"
exit $fail
