#!/usr/bin/env bash
# Builds the Debian package from a build tree's install rules with tools/package, twice a
# second apart: the two are the same bytes, every file dated the last commit. Unpacks it
# into a temporary directory and runs the program, its man page and its bash completion
# from there, and finds the copyright, changelog and JSON schema; lintian finds no error or
# warning.
# usage: package.sh BUILD-DIR CASES-DIR VERSION STATIC(ON/OFF)
set -u
build=$1
cases=$2
version=$3
static=${4:-ON}
source=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

# tools/package's own date, not one this test was given.
unset SOURCE_DATE_EPOCH
for run in 1 2; do
    [ $run = 2 ] && sleep 1
    "$source/tools/package" "$build" "$tmp/out$run" >"$tmp/package.log" 2>&1 ||
        { echo "FAIL: tools/package"; cat "$tmp/package.log"; exit 1; }
done
deb=$(ls "$tmp"/out1/groupstat_"$version"_*.deb 2>/dev/null)
[ -f "$deb" ] || { echo "FAIL: no groupstat_${version}_<arch>.deb"; ls "$tmp/out1"; exit 1; }
cmp "$deb" "$tmp/out2/${deb##*/}" || { echo "FAIL: two builds of the package differ"; fail=1; }
if epoch=$(git -C "$source" log -1 --format=%ct 2>/dev/null); then
    commit_date=$(TZ=UTC date -d "@$epoch" '+%F %T')
    dates=$(for part in --fsys-tarfile --ctrl-tarfile; do dpkg-deb "$part" "$deb" | TZ=UTC tar -tv --full-time; done |
        awk '{print $4, $5}' | sort -u)
    [ "$dates" = "$commit_date" ] || { echo "FAIL: files dated $dates, not the last commit's $commit_date"; fail=1; }
fi

fields=$(dpkg-deb -f "$deb" Package Version Section Maintainer Depends)
for want in "Package: groupstat" "Version: $version" "Section: math" "Maintainer: groupstat developers <"; do
    grep -qF -- "$want" <<<"$fields" || { echo "FAIL: control lacks '$want'"; fail=1; }
done
# The static program depends on nothing; a sanitized build on the sanitizers' libraries.
[ "$static" = ON ] && grep -q '^Depends:' <<<"$fields" && { echo "FAIL: the static program depends on: $fields"; fail=1; }

root="$tmp/root"
dpkg-deb -x "$deb" "$root"
program="$root/usr/bin/groupstat"
file "$program" | grep -q 'not stripped' && { echo "FAIL: the program is not stripped"; fail=1; }
"$program" "$cases/sample.in" >"$tmp/screen" 2>/dev/null
cmp -s "$tmp/screen" "$cases/sample.out" || { echo "FAIL: the packaged program's screen"; fail=1; }

page="$root/usr/share/man/man1/groupstat.1.gz"
gzip -t "$page" 2>/dev/null || { echo "FAIL: no gzipped man page"; exit 1; }
MANWIDTH=80 MANPAGER=cat man -l "$page" >"$tmp/page" 2>"$tmp/page.err"
grep -q 'groupstat' "$tmp/page" && [ ! -s "$tmp/page.err" ] || { echo "FAIL: man -l"; cat "$tmp/page.err"; fail=1; }
for doc in copyright changelog.gz groupstat-json.schema.json; do
    [ -f "$root/usr/share/doc/groupstat/$doc" ] || { echo "FAIL: no share/doc/groupstat/$doc"; fail=1; }
done
completion="$root/usr/share/bash-completion/completions/groupstat"
if [ "$(stat -c %a "$completion" 2>/dev/null)" = 644 ]; then
    got=$(bash -c 'source "$0"; COMP_WORDS=(groupstat --vers); COMP_CWORD=1; _groupstat; echo "${COMPREPLY[*]}"' "$completion")
    [ "$got" = --version ] || { echo "FAIL: the packaged completion offers '$got' for --vers"; fail=1; }
else
    echo "FAIL: no share/bash-completion/completions/groupstat of mode 644"
    fail=1
fi
head -n 1 "$root/usr/share/doc/groupstat/copyright" | grep -q '^Format: ' || { echo "FAIL: copyright format"; fail=1; }
zcat "$root/usr/share/doc/groupstat/changelog.gz" | head -n 1 | grep -qF "groupstat ($version)" ||
    { echo "FAIL: the changelog's first entry is not version $version"; fail=1; }

if command -v lintian >/dev/null; then
    lintian "$deb" >"$tmp/lintian" 2>/dev/null
    [ "$static" = ON ] && grep -E '^(E|W):' "$tmp/lintian" && { echo "FAIL: lintian reports errors or warnings"; fail=1; }
else
    echo "FAIL: lintian is not installed"
    fail=1
fi
[ $fail = 0 ] && echo "package: all checks passed"
exit $fail
