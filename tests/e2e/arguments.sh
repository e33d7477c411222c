#!/usr/bin/env bash
# The program takes no arguments: --help describes it, anything else is refused with status 2.
set -u
bin=$1
fail=0
help=$("$bin" --help </dev/null) && [ "${help%%$'\n'*}" = "usage: groupstat" ] || { echo "FAIL: --help"; fail=1; }
err=$("$bin" extra 2>&1 >/dev/null </dev/null)
status=$?
[ $status = 2 ] || { echo "FAIL: an argument gave status $status, expected 2"; fail=1; }
[ "$err" = "groupstat: takes no arguments (try 'groupstat --help')" ] || { echo "FAIL: message: $err"; fail=1; }
exit $fail
