#!/usr/bin/env bash
# The Dask driver on a local cluster of 4 worker processes prints what one run over the
# shards joined prints (standard output, standard error, status), by whole files and by
# byte ranges; a JSON document as its schema says. Skipped when /usr/bin/python3 cannot
# import distributed nor have it installed.
# usage: dask_cluster.sh BINARY SOURCE_DIR
set -u
bin=$1
src=$2
driver=$src/contrib/dask/groupstat_dask.py
py=/usr/bin/python3

if ! "$py" -c 'import distributed' 2>/dev/null; then
    "$src/tools/ensure-packages" python3-distributed >/dev/null 2>&1
    if ! "$py" -c 'import distributed' 2>/dev/null; then
        echo "skipped: $py cannot import distributed (apt-get install python3-distributed)"
        exit 0
    fi
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

# 20 CSV shards with a header and groups (some values missing), 20 of one number a line
# (some lines blank), 20 of two fields without a header.
"$py" - "$tmp" <<'PY'
import random, sys
d = sys.argv[1]
rng = random.Random(11)
for k in range(20):
    rows = ["x,y,g"]
    for _ in range(rng.randint(30, 120)):
        x = "NA" if rng.random() < 0.03 else f"{rng.gauss(50, 12):.1f}"
        rows.append(f"{x},{rng.randint(0, 99)},{rng.choice(['north', 'south', 'east'])}")
    open(f"{d}/shard{k:02d}.csv", "w").write("\n".join(rows) + "\n")
    nums = [rng.choice(["", f"{rng.uniform(-20, 80):.2f}"]) if rng.random() < 0.05 else f"{rng.uniform(-20, 80):.2f}"
            for _ in range(rng.randint(20, 200))]
    open(f"{d}/plain{k:02d}.txt", "w").write("\n".join(nums) + "\n")
    # Without a header, the fifth starting with a line of one field, which alone would be
    # split at blanks; records that start with '#' (a comment only before the first record).
    pairs = [f"{rng.choice(['', '#'])}{rng.randint(0, 9)},{rng.uniform(0, 50):.1f}" for _ in range(rng.randint(5, 40))]
    pairs[0] = "7" if k == 4 else pairs[0].lstrip("#")
    open(f"{d}/pairs{k:02d}.txt", "w").write("\n".join(pairs) + "\n")
bad = open(f"{d}/shard00.csv").read().split("\n")
bad[7] = "abc,1,north"
open(f"{d}/bad00.csv", "w").write("\n".join(bad))
# A bad value far into a file of its own, for ranges: its line in the file.
late = ["x,y,g"] + [f"{k % 50}.5,{k % 7},east" for k in range(3000)]
late[2600] = "oops,2,east"
open(f"{d}/late.csv", "w").write("\n".join(late) + "\n")
PY
csv=("$tmp"/shard*.csv)
plain=("$tmp"/plain*.txt)
pairs=("$tmp"/pairs*.txt)
bad=("$tmp/bad00.csv" "${csv[@]:1}")

# joined [-H] FILE...: the files one after the other, with -H each header but the first dropped
joined() {
    local header=$1
    shift
    cat "$1"
    shift
    for f in "$@"; do
        if [ "$header" = -H ]; then tail -n +2 "$f"; else cat "$f"; fi
    done
}

# check NAME "SHAPING" "OUTPUT" SPLIT HEADER FILE...: the driver against one run; with
# repeat=yes the merge is given the shaping options too
check() {
    local name=$1 shaping=$2 output=$3 split=$4 header=$5
    shift 5
    local -a split_option=()
    [ "$split" != - ] && split_option=(--split "$split")
    local merge=$output
    [ "${repeat:-}" = yes ] && merge="$shaping $output"
    # shellcheck disable=SC2086
    joined "$header" "$@" | "$bin" $shaping $output >"$tmp/want.out" 2>"$tmp/want.err"
    local want=$?
    if [[ " $output " == *" --json "* ]] && ! python3 "$src/tests/e2e/json_schema.py" "$tmp/want.out"; then
        echo "FAIL: $name: the document is not as the JSON schema says"
        fail=1
    fi
    timeout 120 "$py" "$driver" --workers 4 --groupstat "$bin" "${split_option[@]}" \
        --partial-options "$shaping" --merge-options "$merge" "$@" >"$tmp/got.out" 2>"$tmp/got.err"
    local got=$?
    if [ "$want" != "$got" ] || ! cmp -s "$tmp/want.out" "$tmp/got.out" || ! cmp -s "$tmp/want.err" "$tmp/got.err"; then
        echo "FAIL: $name: status $got, one run $want"
        diff "$tmp/want.err" "$tmp/got.err" | head -5
        diff "$tmp/want.out" "$tmp/got.out" | head -5
        fail=1
    fi
}

groups="-H -f x,y -g g --width 5"
check "csv files, tsv" "$groups" --tsv - -H "${csv[@]}"
check "csv ranges, json" "$groups" --json 500 -H "${csv[@]}"
check "plain ranges, tsv" "-k sturges" --tsv 300 - "${plain[@]}"
check "plain files, json" "-k sturges" --json - - "${plain[@]}"
repeat=yes check "pairs ranges: first line's delimiter, # records, shaping repeated" \
    "-f 2 --width 10" --tsv 60 - "${pairs[@]}"
# A part that fails is named by its file, at the line in that file, by whole files and by
# byte ranges: what one run over that file says.
for split in - 2000; do
    for files in "bad00.csv shard01.csv" "shard01.csv late.csv"; do
        read -r -a names <<<"$files"
        bad_one=${names[0]}
        [ "$bad_one" = shard01.csv ] && bad_one=${names[1]}
        (cd "$tmp" && "$bin" $groups --tsv "$bad_one") >/dev/null 2>"$tmp/want.err"
        split_option=()
        [ "$split" != - ] && split_option=(--split "$split")
        (cd "$tmp" && timeout 120 "$py" "$driver" --workers 4 --groupstat "$bin" "${split_option[@]}" \
            --partial-options "$groups" --merge-options --tsv "${names[@]}") >"$tmp/got.out" 2>"$tmp/got.err"
        status=$?
        [ $status = 1 ] && [ ! -s "$tmp/got.out" ] && [ -s "$tmp/want.err" ] && cmp -s "$tmp/want.err" "$tmp/got.err" ||
            { echo "FAIL: a failed part, $files, split $split: status $status"; diff "$tmp/want.err" "$tmp/got.err"; fail=1; }
    done
done

# A file the merge is to write that is one of the inputs, by any name or link: refused
# before the cluster starts (the merge, reading its states from a pipe, cannot know them),
# the input kept.
# NAME | MERGE OPTIONS | FILE NAMED
cp "${csv[0]}" "$tmp/p0.csv"
cp "${csv[1]}" "$tmp/p1.csv"
ln -s p1.csv "$tmp/link.csv"
while IFS='|' read -r name merge target; do
    (cd "$tmp" && timeout 120 "$py" "$driver" --workers 1 --groupstat "$bin" --partial-options "-H -f x --width 5" \
        --merge-options "$merge" p0.csv p1.csv >got.out 2>got.err)
    got=$?
    want="groupstat_dask: cannot write the picture to '$target': it is the input '${target/link/p1}'"
    if [ "$got" != 2 ] || [ "$(cat "$tmp/got.err")" != "$want" ] || [ -s "$tmp/got.out" ] ||
        ! cmp -s "$tmp/p0.csv" "${csv[0]}" || ! cmp -s "$tmp/p1.csv" "${csv[1]}"; then
        echo "FAIL: picture over an input, $name: status $got, $(head -c 300 "$tmp/got.err")"
        fail=1
    fi
done <<'TABLE'
by its name|--tsv --svg p0.csv|p0.csv
by a link|--json --svg link.csv|link.csv
abbreviated, with its value joined|--json --sv=p1.csv|p1.csv
TABLE

exit $fail
