#!/usr/bin/env bash
# Installs the build into a temporary prefix: the program runs from bin/ and its man page
# in share/man/man1/ (gzipped) renders without a warning.
# usage: install.sh BUILD-DIR
set -u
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
[ $fail = 0 ] && echo "install: all checks passed"
exit $fail
