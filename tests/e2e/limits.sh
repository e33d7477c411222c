#!/usr/bin/env bash
# The program under tight process limits: a 32 KB stack, and an address space so small
# that memory runs out. It ends with a message and a status, never by a signal. A line of
# 200 MB of numbers takes a few MB, and gives what the same numbers on lines give.
# usage: limits.sh BINARY CASES-DIR SANITIZED(ON/OFF)
set -u
bin=$1
cases=$2
sanitized=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

for input in sample.in nine_classes.in; do
    (ulimit -s 32 && "$bin" --csv "$cases/$input" >"$tmp/out" 2>/dev/null)
    status=$?
    [ "$status" = 0 ] || { echo "FAIL: $input on a 32 KB stack: status $status"; fail=1; }
    "$bin" --csv "$cases/$input" 2>/dev/null | cmp -s - "$tmp/out" || { echo "FAIL: $input on a 32 KB stack: the export"; fail=1; }
done

# The sanitizers' runtime cannot even load under such a limit.
if [ "$sanitized" != ON ]; then
    "$bin" --csv "$cases/sample.in" >"$tmp/want" 2>/dev/null
    ran=0 out_of_memory=0
    exec 3>&2 2>/dev/null  # the shell's own words on each child that could not be loaded
    for kb in $(seq 3072 64 12288); do
        prlimit --as=$((kb * 1024)) "$bin" --csv "$cases/sample.in" >"$tmp/out" 2>"$tmp/err"
        status=$?
        if [ "$status" -ge 126 ]; then
            # Below the size of the program itself it cannot be started (127) or loaded (a signal).
            [ $ran = 0 ] && [ $out_of_memory = 0 ] && continue
            echo "FAIL: with $kb KB of address space: status $status"
            fail=1
        elif [ "$status" = 1 ]; then
            out_of_memory=$((out_of_memory + 1))
            [ "$(cat "$tmp/err")" = "groupstat: out of memory" ] && [ ! -s "$tmp/out" ] ||
                { echo "FAIL: with $kb KB: status 1 with: $(head -c 200 "$tmp/err")"; fail=1; }
        elif [ "$status" = 0 ]; then
            ran=$((ran + 1))
            cmp -s "$tmp/out" "$tmp/want" || { echo "FAIL: with $kb KB: a different export"; fail=1; }
        else
            echo "FAIL: with $kb KB of address space: status $status"
            fail=1
        fi
    done
    exec 2>&3 3>&-
    [ $out_of_memory -gt 0 ] || { echo "FAIL: no address-space limit ran out of memory"; fail=1; }
    [ $ran -gt 0 ] || { echo "FAIL: no address-space limit let the run finish"; fail=1; }
fi
# One line of 200 MB of observations, read alone and by helpers: at most 64 MB resident
# (the sanitizers' runtime takes more by itself), and the figures of the same numbers on
# lines of their own. From a pipe the raw figures keep the values, 4 bytes each: --no-raw
# keeps nothing.
long_line() { yes '12345.5 -7 3 # 0.25' | head -c 200000000 | tr "$1" "$2"; }
if [ "$sanitized" != ON ] && [ -x /usr/bin/time ]; then
    long_line x x | "$bin" -w 1000 --skip-bad --no-raw --tsv >"$tmp/want" 2>/dev/null
    for threads in 1 4; do
        long_line '\n' ' ' | GROUPSTAT_THREADS=$threads /usr/bin/time -o "$tmp/rss" -f %M \
            "$bin" -w 1000 --skip-bad --no-raw --tsv >"$tmp/out" 2>/dev/null
        rss=$(tail -n 1 "$tmp/rss")
        [ "$rss" -le 65536 ] || { echo "FAIL: a 200 MB line, $threads threads: $rss KB resident"; fail=1; }
        cmp -s "$tmp/out" "$tmp/want" || { echo "FAIL: a 200 MB line, $threads threads: not the figures of lines"; fail=1; }
    done
    # From a regular FILE the raw figures read it again instead of keeping its 40 million
    # values (160 MB at 4 bytes each): within 40 MB of --no-raw.
    long_line '\n' ' ' >"$tmp/line.txt"
    for threads in 1 4; do
        GROUPSTAT_THREADS=$threads /usr/bin/time -o "$tmp/flat" -f %M \
            "$bin" -w 1000 --skip-bad --no-raw --json "$tmp/line.txt" >/dev/null 2>&1
        GROUPSTAT_THREADS=$threads /usr/bin/time -o "$tmp/rss" -f %M \
            "$bin" -w 1000 --skip-bad --json "$tmp/line.txt" >"$tmp/out" 2>/dev/null
        rss=$(tail -n 1 "$tmp/rss")
        flat=$(tail -n 1 "$tmp/flat")
        [ "$rss" -le $((flat + 40960)) ] ||
            { echo "FAIL: a 200 MB line from a FILE, $threads threads: $rss KB resident, $flat under --no-raw"; fail=1; }
        grep -q '"raw_median":1.625,' "$tmp/out" || { echo "FAIL: a 200 MB line from a FILE: no raw median"; fail=1; }
    done
    rm -f "$tmp/line.txt"
else
    echo "SKIP: the long line: sanitized, or no /usr/bin/time"
fi

# Records of fields on a 200 MB line: only the fields read are held, alone and by helpers.
# The second record's quoted last field runs over a line of 100 MB and the next.
wide_record() { printf 'a,b,c\n'; yes '7,12.5,3' | head -c 200000000 | tr '\n' ','; printf '\n5,6,7\n'; }
quoted_record() { printf 'a,b,c\n1,2,"'; yes x | head -c 100000000 | tr '\n' ' '; printf '\ny"\n4,q,4\n'; }
if [ "$sanitized" != ON ] && [ -x /usr/bin/time ]; then
    printf 'a,b,c\n7,12.5,3\n5,6,7\n' | "$bin" -H -f b -g a --width 1 --tsv >"$tmp/want" 2>/dev/null
    for threads in 1 4; do
        for group in "" "-g a"; do
            # shellcheck disable=SC2086
            wide_record | GROUPSTAT_THREADS=$threads /usr/bin/time -o "$tmp/rss" -f %M \
                "$bin" -H -f b $group --width 1 --tsv >"$tmp/out" 2>/dev/null
            rss=$(tail -n 1 "$tmp/rss")
            [ "$rss" -le 65536 ] || { echo "FAIL: a 200 MB record, $threads threads $group: $rss KB resident"; fail=1; }
        done
        cmp -s "$tmp/out" "$tmp/want" || { echo "FAIL: a 200 MB record, $threads threads: not its fields' figures"; fail=1; }
        quoted_record | GROUPSTAT_THREADS=$threads /usr/bin/time -o "$tmp/rss" -f %M \
            "$bin" -H -f b --width 1 --tsv >/dev/null 2>"$tmp/err"
        rss=$(tail -n 1 "$tmp/rss")
        grep -q '^groupstat: standard input:4: field 2: .q. is not a number' "$tmp/err" && [ "$rss" -le 65536 ] ||
            { echo "FAIL: a quoted field over a 100 MB line, $threads threads: $rss KB, $(head -c 200 "$tmp/err")"; fail=1; }
    done
else
    echo "SKIP: the long records: sanitized, or no /usr/bin/time"
fi
# A doubled quote across the end of a long line's first piece stands for one quote: the
# field goes on over the next lines, and the records are those of its first and last line.
for threads in 1 4; do
    { printf 'a,b\n1,"'; head -c $((8388608 - 4)) /dev/zero | tr '\0' x; printf '""\n3\n"\n4\n'; } |
        GROUPSTAT_THREADS=$threads "$bin" -H -f a --tsv --width 1 --table summary >"$tmp/out" 2>/dev/null
    printf '1\n4\n' | "$bin" --tsv --width 1 --table summary >"$tmp/want" 2>/dev/null
    cmp -s "$tmp/out" "$tmp/want" || { echo "FAIL: a doubled quote across a line's first piece, $threads threads"; fail=1; }
done
# Fields read that end past what a record holds are refused, never cut short.
too_long() { printf '%b' "$1"; yes 1 | head -c 20000000 | tr -d '\n'; printf '%b' "$2"; }
while IFS='|' read -r name before after args message; do
    # shellcheck disable=SC2086
    too_long "$before" "$after" | "$bin" $args --width 1 --tsv >"$tmp/out" 2>"$tmp/err"
    status=$?
    [ $status = 1 ] && [ ! -s "$tmp/out" ] && grep -qF "groupstat: standard input:$message" "$tmp/err" ||
        { echo "FAIL: $name: status $status, $(head -c 200 "$tmp/err")"; fail=1; }
done <<'CASES'
field past the held bytes|a,b\n|,5\n|-H -f b|2: field 2 ends past the first 8 MiB of its line
the header past them|a,|,b\n1,2\n|-H -f b|1: the line is longer than 8 MiB, more than a header is read
a key past them|1,|,x\n|-d , -f 1 -g 2|1: field 2 ends past the first 8 MiB of its line
a quote left open|a,b\n1,"|\n2,3\n|-H -f b|2: field 2: its quote is not closed within 8 MiB
a quote left open, not read|a,b\n1,"|\n2,3\n|-H -f a|2: field 2: its quote is never closed
CASES

# A token past 8 MiB (20 MB of NULs, no blank in them) stops the run with its line and the
# cap, in 256 MB of address space, however the observations are read: from a pipe or a
# file, alone or by helpers, compressed, as one FILE of many, or read again for a rule. The
# same in a comment (40 MB, read a piece at a time) is skipped: the figures of the lines
# around it. A token of 8 MiB exactly is read whole, and is no number.
if [ "$sanitized" != ON ]; then
    { printf '1 2\n3 '; head -c 20000000 /dev/zero; printf '\n4\n'; } >"$tmp/long.txt"
    { printf '1 2\n#'; head -c 40000000 /dev/zero; printf '\n4\n'; } >"$tmp/comment.txt"
    { printf '5\n'; head -c 500000000 /dev/zero; } | gzip -1 >"$tmp/zeros.gz"
    printf '1 2\n4\n' | "$bin" -w 1 --table summary >"$tmp/want" 2>/dev/null
    for threads in 1 4; do
        while IFS='|' read -r name line args; do
            # shellcheck disable=SC2086
            (cd "$tmp" && cat long.txt | GROUPSTAT_THREADS=$threads prlimit --as=268435456 "$bin" $args \
                >"$tmp/out" 2>"$tmp/err")
            status=$?
            [ $status = 1 ] && [ ! -s "$tmp/out" ] && grep -qx "groupstat: $line: a token is longer than 8 MiB" "$tmp/err" ||
                { echo "FAIL: a long token, $name, $threads threads: status $status, $(head -c 200 "$tmp/err")"; fail=1; }
        done <<'CASES'
a pipe|standard input:2|-w 1
a file|long.txt:2|-w 1 long.txt
a rule over a file|long.txt:2|-k sturges long.txt
FILEs of tables|long.txt:2|-w 1 comment.txt long.txt
gzip of 500 MB|zeros.gz:2|-w 1 zeros.gz
CASES
        # On the first line, which the reading looks at before its tokens, from a pipe and a file.
        { head -c 20000000 /dev/zero; printf '\n4\n'; } >"$tmp/first.txt"
        for where in "standard input:1|" "first.txt:1|first.txt"; do
            # shellcheck disable=SC2086
            (cd "$tmp" && GROUPSTAT_THREADS=$threads "$bin" -w 1 ${where#*|} <first.txt >"$tmp/out" 2>"$tmp/err")
            status=$?
            [ $status = 1 ] && [ ! -s "$tmp/out" ] && grep -qx "groupstat: ${where%|*}: a token is longer than 8 MiB" "$tmp/err" ||
                { echo "FAIL: a long first token, ${where%|*}, $threads threads: status $status, $(head -c 200 "$tmp/err")"; fail=1; }
        done
        { printf '1\n'; head -c 8388608 /dev/zero; printf '\n'; } | GROUPSTAT_THREADS=$threads "$bin" -w 1 \
            >/dev/null 2>"$tmp/err"
        grep -q "^groupstat: standard input:2: '.*' is not a number$" "$tmp/err" ||
            { echo "FAIL: a token of 8 MiB, $threads threads: $(head -c 200 "$tmp/err")"; fail=1; }
        GROUPSTAT_THREADS=$threads prlimit --as=268435456 "$bin" -w 1 --table summary "$tmp/comment.txt" \
            >"$tmp/out" 2>/dev/null
        cmp -s "$tmp/out" "$tmp/want" || { echo "FAIL: a long token in a comment, $threads threads"; fail=1; }
    done
fi

[ $fail = 0 ] && echo "limits: all checks passed"
exit $fail
