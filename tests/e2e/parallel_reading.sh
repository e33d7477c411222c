#!/usr/bin/env bash
# Reading with helper threads gives what one reader gives: standard output, standard
# error and status, on inputs of many blocks with what makes a block go the ordinary way
# (missing values, comments, bad tokens, a unit broken late, a last line without its end).
# usage: parallel_reading.sh BINARY
set -u
bin=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

python3 - "$tmp" <<'PY'
import random, sys
d = sys.argv[1]
rng = random.Random(5)
def values(n, decimals=1):
    return [f"{rng.gauss(500, 100):.{decimals}f}" for _ in range(n)]
lines = values(400000)
open(f"{d}/plain.txt", "w").write("\n".join(lines) + "\n")
messy = list(lines)
for k in range(1000, len(messy), 37000):
    messy[k] = rng.choice(["NA", "", "# a comment", "  # another", "1.5e2", "N/A"])
open(f"{d}/messy.txt", "w").write("\r\n".join(messy))  # CRLF, no line end at the very end
bad = list(lines)
bad[300001] = "12,5"
open(f"{d}/bad.txt", "w").write("\n".join(bad) + "\n")
skip = list(lines)
for k in range(5000, len(skip), 11000):
    skip[k] = "x" + str(k)
open(f"{d}/skip.txt", "w").write("\n".join(skip) + "\n")
unit = list(lines)
unit[350000] = "500.25"
open(f"{d}/unit.txt", "w").write("\n".join(unit) + "\n")
whole = [v.split(".")[0] for v in lines]
whole[390000] = "500.5"
open(f"{d}/whole.txt", "w").write("\n".join(whole) + "\n")
mixed = [rng.choice(["-", ""]) + v for v in values(300000, 0)] + values(100000, 2)
rng.shuffle(mixed)
open(f"{d}/mixed.txt", "w").write(" ".join(mixed[:1000]) + "\n" + "\n".join(mixed[1000:]) + "\n")
# Plain blocks between values from 1e-300 to 1e300: sums of parts past any fixed scale.
far = list(lines)
for k in range(3000, len(far), 9000):
    far[k] = f"{rng.choice(['', '-'])}{rng.uniform(1, 9.99):.3f}e{rng.randint(-300, 299)}"
open(f"{d}/far.txt", "w").write("\n".join(far) + "\n")
PY

# same_as_one_reader NAME ARGS...: 2, 3, 8 and the machine's count of threads give what
# one gives: output, messages, status
same_as_one_reader() {
    local name=$1 threads
    shift
    GROUPSTAT_THREADS=1 "$bin" "$@" >"$tmp/out1" 2>"$tmp/err1"
    local s1=$?
    for threads in 2 3 8 "$(($(nproc) < 64 ? $(nproc) : 64))"; do
        GROUPSTAT_THREADS=$threads "$bin" "$@" >"$tmp/outn" 2>"$tmp/errn"
        local sn=$?
        if [ "$sn" != "$s1" ] || ! cmp -s "$tmp/outn" "$tmp/out1" || ! cmp -s "$tmp/errn" "$tmp/err1"; then
            echo "FAIL: $name: threads $threads and 1 differ (status $sn and $s1)"
            diff "$tmp/errn" "$tmp/err1" | head -5
            diff "$tmp/outn" "$tmp/out1" | head -5
            fail=1
        fi
    done
}

while IFS='|' read -r name file args; do
    read -r -a argv <<<"$args"
    same_as_one_reader "$name" "${argv[@]}" "$tmp/$file"
done <<'TABLE'
width|plain.txt|--width 5 --tsv
sturges screen|plain.txt|--classes sturges
fd|plain.txt|--classes fd --tsv
breaks|plain.txt|--breaks 100,400,450,500,900 --tsv
breaks screen|plain.txt|--breaks 100,400,450,500,900
breaks, most outside|plain.txt|--breaks 450,480.25,500,520 --tsv
breaks finer than the data|plain.txt|--breaks 300.05,480.25,500.125,700.5 --tsv
breaks, mixed decimals and signs|mixed.txt|--breaks -1000,-50,-0.25,0,0.5,25,1000 --tsv
missing and comments|messy.txt|--width 10 --tsv
missing, rule|messy.txt|--classes doane --tsv
bad token|bad.txt|--width 5 --tsv
skip bad|skip.txt|--skip-bad --classes 12 --tsv
unit broken late|unit.txt|--unit 0.1 --width 5 --tsv
unit 1 broken late|whole.txt|--unit 1 --width 5 --tsv
mixed decimals and signs|mixed.txt|--width 25 --tsv
mixed, scott|mixed.txt|--classes scott --tsv
mixed, too narrow|mixed.txt|--width 0.01 --tsv
from 1e-300 to 1e300|far.txt|--classes 7 --json
from 1e-300 to 1e300, a rule|far.txt|--classes sturges --json
from 1e-300 to 1e300, fields|far.txt|-f 1 --breaks -1e300,0,1e300 --json
TABLE

# From a pipe too, and the messages name the right lines.
GROUPSTAT_THREADS=4 "$bin" --width 5 --tsv <"$tmp/bad.txt" >/dev/null 2>"$tmp/err"
grep -qx "groupstat: standard input:300002: '12,5' is not a number" "$tmp/err" ||
    { echo "FAIL: bad token: $(cat "$tmp/err")"; fail=1; }
cat "$tmp/plain.txt" | GROUPSTAT_THREADS=4 "$bin" --width 5 --tsv >"$tmp/piped"
GROUPSTAT_THREADS=1 "$bin" --width 5 --tsv "$tmp/plain.txt" >"$tmp/alone"
cmp -s "$tmp/piped" "$tmp/alone" || { echo "FAIL: a pipe read with helpers"; fail=1; }
# CSV from a pipe with a quote past the first block (a quoted field over two lines, then a
# bad value whose line the message names): helpers hand the rest to one reader, and the
# tables and messages are one reader's.
python3 - "$tmp" <<'PY'
import random, sys
rng = random.Random(8)
rows = [f"{rng.gauss(500, 100):.1f},{rng.randrange(50) / 10},g{rng.randrange(4)}" for _ in range(300000)]
rows[200000] = '"512.5",2.5,"g\n1"'
rows[250000] = "oops,1,g2"
open(f"{sys.argv[1]}/quoted.csv", "w").write("x,y,g\n" + "\n".join(rows) + "\n")
PY
while IFS='|' read -r name args; do
    read -r -a argv <<<"$args"
    cat "$tmp/quoted.csv" | GROUPSTAT_THREADS=1 "$bin" "${argv[@]}" >"$tmp/out1" 2>"$tmp/err1"
    s1=$?
    cat "$tmp/quoted.csv" | GROUPSTAT_THREADS=4 "$bin" "${argv[@]}" >"$tmp/outn" 2>"$tmp/errn"
    sn=$?
    if [ $sn != $s1 ] || ! cmp -s "$tmp/outn" "$tmp/out1" || ! cmp -s "$tmp/errn" "$tmp/err1" ||
        ! grep -q "^groupstat: standard input:250003: field 1: 'oops'" "$tmp/err1"; then
        echo "FAIL: piped CSV, a quote late, $name: 4 threads and 1 differ (status $sn and $s1)"
        diff "$tmp/errn" "$tmp/err1" | head -5
        fail=1
    fi
done <<'TABLE'
many tables|-H -f x,y -g g --width 1 --skip-bad --table summary
one field|-H -f x --width 1 --skip-bad --json
one field, a rule|-H -f x -k fd --skip-bad --json
TABLE

# One field read by helpers, the unit broken late: the message names the line and the field,
# on the first reading of a rule as on a width's one reading.
python3 - "$tmp" <<'PY'
import sys
lines = open(f"{sys.argv[1]}/unit.txt").read().split("\n")
open(f"{sys.argv[1]}/unit.csv", "w").write("n,x\n" + "\n".join(f"{k},{v}" for k, v in enumerate(lines) if v) + "\n")
PY
for classes in "--width 5" "--classes fd"; do
    read -r -a argv <<<"$classes"
    GROUPSTAT_THREADS=4 "$bin" -H -f x --unit 0.1 "${argv[@]}" --tsv "$tmp/unit.csv" >"$tmp/out" 2>"$tmp/err"
    status=$?
    [ $status = 1 ] && [ ! -s "$tmp/out" ] &&
        [ "$(cat "$tmp/err")" = "groupstat: $tmp/unit.csv:350002: field 2: 500.25 has more decimals than --unit 0.1" ] ||
        { echo "FAIL: one field, unit broken late, $classes: status $status, $(head -c 300 "$tmp/err")"; fail=1; }
done

# GROUPSTAT_THREADS that is no whole number from 1 to 64 stops the run before reading.
for value in x 0 65 '3 ' ''; do
    GROUPSTAT_THREADS=$value "$bin" --width 5 --tsv "$tmp/plain.txt" >"$tmp/out" 2>"$tmp/err"
    status=$?
    [ $status = 2 ] && [ ! -s "$tmp/out" ] &&
        [ "$(cat "$tmp/err")" = "groupstat: GROUPSTAT_THREADS wants a whole number from 1 to 64, not '$value'" ] ||
        { echo "FAIL: GROUPSTAT_THREADS='$value': status $status, $(cat "$tmp/err")"; fail=1; }
done

# An empty GROUPSTAT_THREADS is refused as any other, however the input is to be read.
while IFS='|' read -r name args; do
    read -r -a argv <<<"$args"
    (cd "$tmp" && GROUPSTAT_THREADS= "$bin" "${argv[@]}" plain.txt) >"$tmp/out" 2>"$tmp/err"
    status=$?
    [ $status = 2 ] && [ ! -s "$tmp/out" ] &&
        [ "$(cat "$tmp/err")" = "groupstat: GROUPSTAT_THREADS wants a whole number from 1 to 64, not ''" ] ||
        { echo "FAIL: an empty GROUPSTAT_THREADS, $name: status $status, $(cat "$tmp/err")"; fail=1; }
done <<'TABLE'
fields|-f 1 --width 5 --tsv
a rule read again|--classes sturges --tsv
groups|-f 1 -g 1 --width 5 --tsv
FILEs|--width 5 --tsv messy.txt
a state|--partial --width 5
TABLE

# Lines that end in CR alone read as the same lines ending in LF: the same tables and
# messages with the same line numbers, from a FILE or a pipe, alone or by helpers.
for file in messy bad skip mixed; do
    tr '\r\n' '\n\n' <"$tmp/$file.txt" | tr -s '\n' | tr '\n' '\r' >"$tmp/cr.txt"
    tr '\r' '\n' <"$tmp/cr.txt" >"$tmp/lf.txt"
    for args in "--width 10 --tsv --skip-bad" "-f 1 --classes doane --json --skip-bad"; do
        read -r -a argv <<<"$args"
        GROUPSTAT_THREADS=1 "$bin" "${argv[@]}" --name data "$tmp/lf.txt" >"$tmp/out1" 2>"$tmp/err1"
        for threads in 1 4; do
            GROUPSTAT_THREADS=$threads "$bin" "${argv[@]}" --name data "$tmp/cr.txt" >"$tmp/outn" 2>"$tmp/errn"
            GROUPSTAT_THREADS=$threads "$bin" "${argv[@]}" --name data <"$tmp/cr.txt" >"$tmp/outp" 2>"$tmp/errp"
            cmp -s "$tmp/outn" "$tmp/out1" && cmp -s "$tmp/errn" "$tmp/err1" && cmp -s "$tmp/outp" "$tmp/out1" &&
                cmp -s "$tmp/errp" "$tmp/err1" ||
                { echo "FAIL: CR line ends, $file $args, $threads threads"; diff "$tmp/errn" "$tmp/err1" | head -3; fail=1; }
        done
    done
done

# Where the system starts fewer threads than asked (a small address space), reading goes
# on with those that started: the same table, and a note of how many. The sanitizers'
# runtime cannot run in so small a space.
if ! grep -q __asan_init "$bin"; then
    (ulimit -v 25000 && GROUPSTAT_THREADS=8 exec "$bin" --width 5 --tsv "$tmp/plain.txt") >"$tmp/few" 2>"$tmp/err"
    status=$?
    [ $status = 0 ] && cmp -s "$tmp/few" "$tmp/alone" &&
        grep -qxE "groupstat: GROUPSTAT_THREADS asked for 8 threads; [0-7] started" "$tmp/err" ||
        { echo "FAIL: threads that could not start: status $status, $(head -c 300 "$tmp/err")"; fail=1; }
fi
# Helpers take only memory that is left over: under a limit on the address space that one
# reader meets with room to spare, 8 threads give what one gives, every helper started,
# where their stacks, arenas and blocks once ran out of it; a rule over one field of a FILE
# is read again with helpers, as one reader reads it, rather than keeping every value; and
# from a pipe, where the values are kept, the helpers' arenas leave the reading thread the
# room its values take.
if ! grep -q __asan_init "$bin"; then
    python3 - "$tmp" <<'PY'
import sys
d = sys.argv[1]
open(f"{d}/tenths.txt", "w").write("".join(f"{i / 10:.1f}\n" for i in range(10000)) * 750)  # 44 MB
open(f"{d}/distinct.csv", "w").write("x\n" + "\n".join(map(str, range(10**6, 6 * 10**6))) + "\n")  # 5e6 values
PY
    while IFS='|' read -r name how limit file args; do
        read -r -a argv <<<"$args"
        if [ "$how" = file ]; then
            GROUPSTAT_THREADS=1 "$bin" "${argv[@]}" "$tmp/$file"
        else
            cat "$tmp/$file" | GROUPSTAT_THREADS=1 "$bin" "${argv[@]}"
        fi >"$tmp/out1" 2>"$tmp/err1"
        s1=$?
        for threads in 1 8; do
            if [ "$how" = file ]; then
                (ulimit -v "$limit" && GROUPSTAT_THREADS=$threads exec "$bin" "${argv[@]}" "$tmp/$file")
            else
                cat "$tmp/$file" | (ulimit -v "$limit" && GROUPSTAT_THREADS=$threads exec "$bin" "${argv[@]}")
            fi >"$tmp/outn" 2>"$tmp/errn"
            sn=$?
            if [ $sn != $s1 ] || ! cmp -s "$tmp/outn" "$tmp/out1" || ! cmp -s "$tmp/errn" "$tmp/err1"; then
                echo "FAIL: $name in $limit KB, $threads threads: status $sn and $s1, $(head -c 300 "$tmp/errn")"
                fail=1
            fi
        done
    done <<'TABLE'
a width over a FILE|file|80000|tenths.txt|--width 1 --table summary
fd over one field of a FILE|file|80000|distinct.csv|-H -f x -k fd --table summary
fd over one field from a pipe|pipe|300000|distinct.csv|-H -f x -k fd --table summary
TABLE
fi
[ $fail = 0 ] && echo "parallel reading: all cases agree"
exit $fail
