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
# lines of their own.
long_line() { yes '12345.5 -7 3 # 0.25' | head -c 200000000 | tr "$1" "$2"; }
if [ "$sanitized" != ON ] && [ -x /usr/bin/time ]; then
    long_line x x | "$bin" -w 1000 --skip-bad --tsv >"$tmp/want" 2>/dev/null
    for threads in 1 4; do
        long_line '\n' ' ' | GROUPSTAT_THREADS=$threads /usr/bin/time -o "$tmp/rss" -f %M \
            "$bin" -w 1000 --skip-bad --tsv >"$tmp/out" 2>/dev/null
        rss=$(tail -n 1 "$tmp/rss")
        [ "$rss" -le 65536 ] || { echo "FAIL: a 200 MB line, $threads threads: $rss KB resident"; fail=1; }
        cmp -s "$tmp/out" "$tmp/want" || { echo "FAIL: a 200 MB line, $threads threads: not the figures of lines"; fail=1; }
    done
else
    echo "SKIP: the long line: sanitized, or no /usr/bin/time"
fi

[ $fail = 0 ] && echo "limits: all checks passed"
exit $fail
