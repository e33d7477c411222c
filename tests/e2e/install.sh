#!/usr/bin/env bash
# Installs the build into a temporary prefix: the program runs from bin/, its man page in
# share/man/man1/ (gzipped) renders without a warning, the schema of --json's document is in
# share/doc/groupstat/, and its bash completion in share/bash-completion/completions/
# completes. A tree configured with BUILD_TESTING or GROUPSTAT_TESTS off builds no test and
# needs no GoogleTest.
# usage: install.sh BUILD-DIR
set -u
source=$(cd "$(dirname "$0")/../.." && pwd)
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail=0
cmake --install "$1" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install"; exit 1; }
"$prefix/bin/groupstat" --version | grep -q '^groupstat [0-9]' || { echo "FAIL: installed program"; fail=1; }
page="$prefix/share/man/man1/groupstat.1.gz"
[ -f "$page" ] || { echo "FAIL: no man page at $page"; exit 1; }
warnings=$(zcat "$page" | groff -man -ww -z 2>&1)
[ -z "$warnings" ] || { echo "FAIL: the man page renders with warnings:"; echo "$warnings"; fail=1; }
for option in --tsv --csv --classes --width --help --version; do
    zcat "$page" | grep -q -- "\\\\-\\\\${option#-}" || { echo "FAIL: the man page does not cover $option"; fail=1; }
done
schema="$prefix/share/doc/groupstat/groupstat-json.schema.json"
cmp -s "$schema" "$source/docs/groupstat-json.schema.json" || { echo "FAIL: no JSON schema at $schema"; fail=1; }
completion="$prefix/share/bash-completion/completions/groupstat"
got=$(bash -c 'source "$0"; COMP_WORDS=(groupstat --vers); COMP_CWORD=1; _groupstat; echo "${COMPREPLY[*]}"' "$completion" 2>&1)
[ "$got" = --version ] || { echo "FAIL: the installed completion offers '$got' for --vers"; fail=1; }

# GoogleTest hidden from find_package: a tree that wants the tests cannot be configured, one
# with either switch off is, and holds no test and no test target.
hidden=-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
cmake -S "$source" -B "$prefix/tests-on" "$hidden" >/dev/null 2>&1 &&
    { echo "FAIL: a tree with the tests was configured without GoogleTest"; fail=1; }
for switch in BUILD_TESTING GROUPSTAT_TESTS; do
    tree="$prefix/$switch-off"
    cmake -S "$source" -B "$tree" "-D$switch=OFF" "$hidden" >"$prefix/configure.log" 2>&1 ||
        { echo "FAIL: $switch=OFF still needs GoogleTest:"; cat "$prefix/configure.log"; fail=1; continue; }
    ctest --test-dir "$tree" -N | grep -qx 'Total Tests: 0' || { echo "FAIL: $switch=OFF still has tests"; fail=1; }
    cmake --build "$tree" --target help | grep -q unit_tests && { echo "FAIL: $switch=OFF still builds unit_tests"; fail=1; }
done
[ $fail = 0 ] && echo "install: all checks passed"
exit $fail
