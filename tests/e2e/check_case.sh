#!/usr/bin/env bash
# Pipes CASE.in into the program, with the arguments in CASE.args if there is one, and
# compares what it gives with the case's fixtures: CASE.out (standard output; empty when
# absent), CASE.err (standard error; empty when absent) and CASE.status (exit status; 0
# when absent).
set -u
bin=$1
input=$2
base=${input%.in}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

args=()
[ -f "$base.args" ] && read -r -a args <"$base.args"
# The C locale unless CASE.env names others (LC_ALL=C.UTF-8, say).
environment=(LC_ALL=C)
[ -f "$base.env" ] && read -r -a environment <"$base.env"
env "${environment[@]}" "$bin" "${args[@]}" <"$input" >"$tmp/out" 2>"$tmp/err"
status=$?

expect() {  # expect FIXTURE ACTUAL LABEL
    if [ -f "$1" ]; then
        diff -u --label "expected $3" --label "actual $3" "$1" "$2" || fail=1
    elif [ -s "$2" ]; then
        echo "unexpected $3:"
        cat -A "$2"
        fail=1
    fi
}

fail=0
expected_status=0
[ -f "$base.status" ] && expected_status=$(cat "$base.status")
if [ "$status" != "$expected_status" ]; then
    echo "exit status $status, expected $expected_status"
    fail=1
fi
expect "$base.out" "$tmp/out" "standard output"
expect "$base.err" "$tmp/err" "standard error"
exit $fail
