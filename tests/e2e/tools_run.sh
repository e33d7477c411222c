#!/usr/bin/env bash
# tools/run builds the program and starts it in the caller's directory, so a relative
# FILE is found where the caller is.
# usage: tools_run.sh SOURCE-DIR CASES-DIR
set -u
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp "$2/sample.in" "$tmp/data.txt"
cd "$tmp" || exit 1
"$1/tools/run" --tsv data.txt >out 2>err </dev/null
status=$?
[ "$status" = 0 ] && cmp -s out "$2/export_sample.out" ||
    { echo "FAIL: tools/run --tsv data.txt from another directory: status $status"; cat err; exit 1; }
# The program stays where the README says, to run again without building.
"$1/build-run/groupstat" --tsv data.txt 2>/dev/null </dev/null | cmp -s - "$2/export_sample.out" ||
    { echo "FAIL: build-run/groupstat after tools/run"; exit 1; }
echo "tools/run: all checks passed"
