#!/usr/bin/env bash
# Compressed input (gzip, zstd, xz) read as the plain input is: the same standard output,
# standard error and status from a FILE and from standard input, in both conventions;
# members, frames and streams in a row read as one input; a cut or damaged file is one
# message naming the input, status 1 and nothing on standard output.
# usage: compressed.sh BINARY
set -u
bin=$(realpath "$1")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

formats=()
for tool in gzip zstd xz; do
    if command -v "$tool" >/dev/null; then
        formats+=("$tool")
    else
        echo "SKIP: $tool is not installed; its format is not tested"
    fi
done
pack() {  # pack FORMAT < PLAIN > PACKED
    case $1 in
    gzip) gzip -c -n ;;
    zstd) zstd -q -c ;;
    xz) xz -c ;;
    esac
}

# The plain inputs: the dialogue's sample, its largest run (over a block), data over many
# blocks (for the helper threads too), a few values, an empty input.
mkdir "$tmp/plain"
python3 - "$tmp/plain" <<'PY'
import random, sys
d = sys.argv[1]
rng = random.Random(7)
open(f"{d}/sample", "w").write("6\n2\n0\n9\n10\n19\n3 5 12 5 18 30\n")
n = 32767
starts = [-32768 + i * 3276 for i in range(20)]
open(f"{d}/largest", "w").write(f"{n}\n20\n" + "".join(f"{s}\n{s + 3275}\n" for s in starts)
                                + " ".join(str(rng.randint(-32768, 32767)) for _ in range(n)) + "\n")
open(f"{d}/many", "w").write("".join(f"{rng.gauss(100, 15):.2f}\n" for _ in range(300000)))
open(f"{d}/few", "w").write("1.5 2\n3\n")
open(f"{d}/empty", "w").write("")
PY

# Runs groupstat ARGS on NAME in DIR, from the FILE or, with `-`, from standard input;
# leaves out, err and status in $tmp.
run_on() {  # run_on DIR NAME FROM ARGS...
    local dir=$1 name=$2 from=$3
    shift 3
    if [ "$from" = - ]; then
        (cd "$dir" && "$bin" "$@" <"$name") >"$tmp/out" 2>"$tmp/err"
    else
        (cd "$dir" && "$bin" "$@" "$name" </dev/null) >"$tmp/out" 2>"$tmp/err"
    fi
    echo $? >"$tmp/status"
}

# Compares the run on DIR/NAME with the run on the plain input PLAIN under the same name:
# output, messages, status.
same_as_plain() {  # same_as_plain WHAT DIR NAME PLAIN FROM ARGS...
    local what=$1 dir=$2 name=$3 plain=$4 from=$5
    shift 5
    rm -rf "$tmp/want" && mkdir "$tmp/want" && cp "$tmp/plain/$plain" "$tmp/want/$name"
    run_on "$tmp/want" "$name" "$from" "$@"
    for f in out err status; do mv "$tmp/$f" "$tmp/want_$f"; done
    run_on "$dir" "$name" "$from" "$@"
    cmp -s "$tmp/out" "$tmp/want_out" && cmp -s "$tmp/err" "$tmp/want_err" && cmp -s "$tmp/status" "$tmp/want_status" ||
        { echo "FAIL: $what: groupstat $* ($from) differs from the plain input: status $(cat "$tmp/status"): $(head -c 300 "$tmp/err")"; fail=1; }
}

# PLAIN input | ARGS: each read compressed, from the FILE and from standard input.
while IFS='|' read -r plain args; do
    read -r -a argv <<<"$args"
    for format in "${formats[@]}"; do
        mkdir -p "$tmp/$format"
        pack "$format" <"$tmp/plain/$plain" >"$tmp/$format/$plain"
        for from in file -; do
            same_as_plain "$format $plain" "$tmp/$format" "$plain" "$plain" "$from" "${argv[@]}"
        done
    done
done <<'TABLE'
sample|--tsv
sample|-w 5 --tsv
largest|--tsv
largest|--sheet
many|-w 5 --tsv
many|-k 12 --csv --table classes
few|-w 1 --tsv
empty|-w 1 --tsv
empty|--tsv
TABLE

# NAME | how it is made from the format's a, b and an empty compressed input, and the plain
# input it reads as.
mkdir -p "$tmp/made"
printf '1\n2.5\n' >"$tmp/plain/a"
printf '4\n' >"$tmp/plain/b"
cat "$tmp/plain/a" "$tmp/plain/b" >"$tmp/plain/ab"
while IFS='|' read -r name make plain; do
    for format in "${formats[@]}"; do
        (
            cd "$tmp/made" || exit 1
            pack "$format" <"$tmp/plain/a" >a
            pack "$format" <"$tmp/plain/b" >b
            pack "$format" </dev/null >nothing
            eval "$make" >"$name"
        )
        [ "$name" = skippable_first ] && [ "$format" != zstd ] && continue
        for from in file -; do
            same_as_plain "$format $name" "$tmp/made" "$name" "$plain" "$from" -w 1 --tsv
        done
    done
done <<'TABLE'
in_a_row|cat a b|ab
empty_between|cat a nothing nothing b|ab
empty_content|cat nothing|empty
empty_file|true|empty
skippable_first|printf '\x50\x2a\x4d\x18\x03\x00\x00\x00abc'; cat a b|ab
TABLE

# A zstd input may open with a skippable frame of any of the sixteen magics 0x184D2A50 to
# 0x184D2A5F; those just outside them open plain text.
if command -v zstd >/dev/null; then
    pack zstd <"$tmp/plain/ab" >"$tmp/made/ab.zst"
    for low in 0 1 2 3 4 5 6 7 8 9 a b c d e f; do
        (cd "$tmp/made" && { printf "\\x5${low}\\x2a\\x4d\\x18\\x02\\x00\\x00\\x00ab"; cat ab.zst; } >skippable_$low)
        same_as_plain "zstd skippable frame 0x184D2A5$low first" "$tmp/made" skippable_$low ab file -w 1 --tsv
    done
    for outside in 4f 60; do
        (cd "$tmp/made" && { printf "\\x${outside}\\x2a\\x4d\\x18\\x02\\x00\\x00\\x00ab"; cat ab.zst; } >outside_$outside)
        run_on "$tmp/made" outside_$outside file -w 1 --tsv
        [ "$(cat "$tmp/status")" = 1 ] && grep -q "outside_$outside:1: '.*' is not a number" "$tmp/err" ||
            { echo "FAIL: 0x184D2A$outside first is plain: status $(cat "$tmp/status"): $(cat "$tmp/err")"; fail=1; }
    done
fi

# The magic bytes split over reads of a pipe are still told.
for format in "${formats[@]}"; do
    pack "$format" <"$tmp/plain/sample" >"$tmp/$format/split"
    (head -c 1 "$tmp/$format/split"; sleep 0.2; tail -c +2 "$tmp/$format/split") |
        "$bin" --tsv >"$tmp/out" 2>"$tmp/err"
    "$bin" --tsv <"$tmp/plain/sample" >"$tmp/want_out" 2>/dev/null
    cmp -s "$tmp/out" "$tmp/want_out" || { echo "FAIL: $format split over reads: $(cat "$tmp/err")"; fail=1; }
done

# A zstd frame wanting a window over libzstd's limit is refused, as by the zstd tool.
if command -v zstd >/dev/null; then
    printf '1\n2\n' | zstd -q --long=28 -c >"$tmp/zstd/wide"
    run_on "$tmp/zstd" wide file -w 1 --tsv
    [ "$(cat "$tmp/status")" = 1 ] && [ ! -s "$tmp/out" ] &&
        [ "$(cat "$tmp/err")" = "groupstat: cannot read 'wide': zstd data needs a window larger than 128 MiB" ] ||
        { echo "FAIL: zstd window of 256 MiB: status $(cat "$tmp/status"): $(cat "$tmp/err")"; fail=1; }
fi

# Plain input shorter than a magic, beginning one, is plain.
printf '(\n' >"$tmp/plain/short"
run_on "$tmp/plain" short file -w 1 --tsv
[ "$(cat "$tmp/err")" = "groupstat: short:1: '(' is not a number" ] ||
    { echo "FAIL: plain input beginning a magic: $(cat "$tmp/err")"; fail=1; }

flip() {  # flip AT: `whole` with its byte AT changed
    python3 -c 'import sys; b = bytearray(open("whole", "rb").read()); b[int(sys.argv[1])] ^= 0x55; sys.stdout.buffer.write(b)' "$1"
}

# Damaged input: KIND | the plain inputs damaged | how (from `whole`, its SIZE in bytes) |
# the message's words, @ for the format. Each is read by the data modes and the dialogue,
# from the FILE and from standard input. A change within the data of a large gzip member
# is found only by its check at the end, after what came before it was read: the damage
# in the middle is to the sample, read whole in the first block.
while IFS='|' read -r kind plains damage words; do
    for format in "${formats[@]}"; do
        for plain in $plains; do
            dir="$tmp/damaged/$format/$plain"
            mkdir -p "$dir"
            pack "$format" <"$tmp/plain/$plain" >"$dir/whole"
            (cd "$dir" && SIZE=$(stat -c %s whole) && eval "$damage" >"$kind")
            for args in "-w 5 --tsv" "--tsv"; do
                read -r -a argv <<<"$args"
                for from in file -; do
                    run_on "$dir" "$kind" "$from" "${argv[@]}"
                    name="'$kind'"
                    [ "$from" = - ] && name="standard input"
                    want="groupstat: cannot read $name: ${words/@/$format}"
                    what="$kind $format $plain: groupstat $args ($from)"
                    [ "$(cat "$tmp/status")" = 1 ] || { echo "FAIL: $what: status $(cat "$tmp/status")"; fail=1; }
                    [ -s "$tmp/out" ] && { echo "FAIL: $what: standard output when it should have none"; fail=1; }
                    [ "$(cat "$tmp/err")" = "$want" ] || { echo "FAIL: $what: '$(head -c 300 "$tmp/err")', expected '$want'"; fail=1; }
                done
            done
        done
    done
done <<'TABLE'
truncated|sample largest|head -c $((SIZE - 5)) whole|truncated @ stream
cut_early|sample largest|head -c $((SIZE / 2)) whole|truncated @ stream
corrupt|sample|flip $((SIZE / 2))|corrupt @ data
corrupt_check|sample largest|flip $((SIZE - 2))|corrupt @ data
garbage_after|sample largest|cat whole; printf 'not compressed at all\n'|corrupt @ data
TABLE

[ $fail = 0 ] && echo "compressed: all checks passed"
exit $fail
