#!/usr/bin/env bash
# The program under tight process limits: a 32 KB stack, and an address space so small
# that memory runs out. It ends with a message and a status, never by a signal.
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
[ $fail = 0 ] && echo "limits: all checks passed"
exit $fail
