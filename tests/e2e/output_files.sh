#!/usr/bin/env bash
# The picture's file: never the input, replaced whole or not at all (through links, not
# over a file that may not be written), no temporary file left by a failed write or by a
# signal, and written before the key wait. Standard output's failures end with a message.
# usage: output_files.sh BINARY
# shellcheck disable=SC2317 # its checks are called through eval and unshare
set -u
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# A copy of its own, so that the signal cases find this test's process among parallel ones.
cp "$1" "$tmp/groupstat"
bin=$tmp/groupstat
fail=0
failed() {
    echo "FAIL: $*"
    fail=1
}

seq 1 80 >"$tmp/data.txt"
printf '6\n2\n0 9\n10 19\n3 5 12 5 18 30\n' >"$tmp/dialogue.txt"

# A fresh directory for one case, holding the two inputs; the case runs inside it.
fresh() {
    rm -rf "$tmp/case"
    mkdir "$tmp/case"
    cp "$tmp/data.txt" "$tmp/dialogue.txt" "$tmp/case/"
    cd "$tmp/case" || exit 1
}
is_svg() { head -c 5 "$1" 2>/dev/null | grep -q '^<?xml' && tail -n 1 "$1" | grep -q '^</svg>$'; }
is_html() { head -n 1 "$1" 2>/dev/null | grep -q '^<!DOCTYPE html>$' && tail -n 1 "$1" | grep -q '^</html>$'; }
holds() { [ "$(cat "$1" 2>/dev/null)" = "$2" ]; }
# json_then_svg FILE yes|no: FILE holds the JSON, then the picture or not.
json_then_svg() {
    [ "$(head -c 1 "$1")" = '{' ] || return 1
    if [ "$2" = yes ]; then tail -n 1 "$1" | grep -q '^</svg>$'; else tail -n 1 "$1" | grep -q '^]}$'; fi
}
no_debris() {
    local left
    left=$(find . -name '*.tmp.*')
    [ -z "$left" ] || failed "$what: temporary files left: $left"
}
# expect STATUS STDERR: the last run's status and standard error (in ./err).
expect() {
    [ "$got" = "$1" ] || failed "$what: status $got, expected $1"
    [ "$(cat err)" = "$2" ] || failed "$what: standard error '$(cat err)', expected '$2'"
}

# The picture's file is the input, by name, by link or as redirected standard input:
# refused before reading, the input untouched.
# NAME | SETUP | ARGUMENTS | STANDARD INPUT | --svg's FILE
while IFS='|' read -r name setup args input svg; do
    what="input as picture, $name"
    fresh
    eval "$setup"
    read -r -a argv <<<"$args"
    "$bin" "${argv[@]}" <"$input" >out 2>err
    got=$?
    expect 2 "groupstat: cannot write the picture to '$svg': it is the input"
    [ -s out ] && failed "$what: standard output written"
    if ! cmp -s data.txt "$tmp/data.txt" || ! cmp -s dialogue.txt "$tmp/dialogue.txt"; then
        failed "$what: the input changed"
    fi
done <<'TABLE'
operand|:|-w 5 --svg data.txt data.txt|/dev/null|data.txt
standard input|:|-w 5 --svg data.txt|data.txt|data.txt
standard input as -|:|-k 4 --svg data.txt -|data.txt|data.txt
dialogue's standard input|:|--svg dialogue.txt|dialogue.txt|dialogue.txt
link to the input|ln -s data.txt link|-w 5 --svg link data.txt|/dev/null|link
hard link to the input|ln data.txt hard|--tsv -w 5 --svg hard data.txt|/dev/null|hard
input through a link|ln -s ../case/data.txt link|-w 5 --svg data.txt link|/dev/null|data.txt
TABLE

# The picture's file is another output: standard output or standard error, by any name or
# link, in every form. Refused before reading, the output left without the picture; a
# device or a FIFO takes both. The merge's picture is also kept off the inputs its states
# name. The command is the program's arguments with their redirections, its standard
# error in ./err unless the picture is aimed there.
# NAME | SETUP | COMMAND | STATUS | STANDARD ERROR | CHECK
while IFS='|' read -r name setup command status message check; do
    what="over another output, $name"
    fresh
    eval "$setup"
    eval "\"\$bin\" $command"
    got=$?
    expect "$status" "$message"
    eval "$check" || failed "$what: $check"
    no_debris
done <<'TABLE'
export as standard output|:|-w 5 --table classes --tsv --svg out data.txt >out 2>err|2|groupstat: cannot write the picture to 'out': it is standard output|[ ! -s out ]
/dev/stdout into a file|:|-w 5 --json --svg /dev/stdout data.txt >out 2>err|2|groupstat: cannot write the picture to '/dev/stdout': it is standard output|[ ! -s out ]
appended to|echo old >out|-w 5 --json --svg out data.txt >>out 2>err|2|groupstat: cannot write the picture to 'out': it is standard output|holds out old
link to standard output's file|ln -s out link|-w 5 --json --svg link data.txt >out 2>err|2|groupstat: cannot write the picture to 'link': it is standard output|[ ! -s out ] && [ -L link ]
hard link to standard output's file|: >out; ln out hard|-w 5 --json --svg hard data.txt >out 2>err|2|groupstat: cannot write the picture to 'hard': it is standard output|[ ! -s out ]
the sheet|:|-w 5 --sheet --svg out data.txt >out 2>err|2|groupstat: cannot write the picture to 'out': it is standard output|[ ! -s out ]
the merge|"$bin" --partial -w 5 data.txt >state|--merge --json --svg out state >out 2>err|2|groupstat: cannot write the picture to 'out': it is standard output|[ ! -s out ]
the dialogue|:|--tsv --svg out <dialogue.txt >out 2>err|2|groupstat: cannot write the picture to 'out': it is standard output|[ ! -s out ]
standard error|:|-w 5 --json --svg err data.txt >out 2>err|2|groupstat: cannot write the picture to 'err': it is standard error|[ ! -s out ]
merge over a state's input|"$bin" --partial -w 5 data.txt >state|--merge --json --svg data.txt state >out 2>err|2|groupstat: cannot write the picture to 'data.txt': it is the input of a state in 'state'|[ ! -s out ] && cmp -s data.txt "$tmp/data.txt"
merge over a state's input, from standard input|"$bin" --partial -w 5 data.txt >state; ln -s data.txt link|--merge --json --svg link - <state >out 2>err|2|groupstat: cannot write the picture to 'link': it is the input of a state on standard input|[ ! -s out ] && cmp -s data.txt "$tmp/data.txt"
/dev/null as standard output too|:|-w 5 --json --svg /dev/null data.txt >/dev/null 2>err|0||true
/dev/null as an input too|:|-w 5 --json --svg /dev/null data.txt /dev/null >out 2>err|0|groupstat: field=value file=/dev/null: no observations|json_then_svg out no
/dev/null as standard error too|: >err|-w 5 --json --svg /dev/null data.txt >out 2>/dev/null|0||json_then_svg out no
a FIFO as standard output too|mkfifo fifo; cat fifo >out & reader=$!|-w 5 --json --svg fifo data.txt >fifo 2>err|0||wait "$reader" && json_then_svg out yes
TABLE

# Replacing the file: what FILE is before, the status and message, and what must hold after.
# NAME | SETUP | --svg's FILE | STATUS | STANDARD ERROR | CHECK
while IFS='|' read -r name setup svg status message check; do
    what="replacing, $name"
    fresh
    limit=unlimited
    eval "$setup"
    (ulimit -f "$limit" && exec "$bin" -w 5 --svg "$svg" data.txt >/dev/null 2>err)
    got=$?
    expect "$status" "$message"
    eval "$check" || failed "$what: $check"
    no_debris
done <<'TABLE'
new file|:|p.svg|0||is_svg p.svg
mode kept|echo old >p.svg; chmod 640 p.svg|p.svg|0||is_svg p.svg && [ "$(stat -c %a p.svg)" = 640 ]
link kept|echo old >real.svg; ln -s real.svg link|link|0||[ -L link ] && is_svg real.svg
link not made yet|ln -s real.svg link|link|0||[ -L link ] && is_svg real.svg
relative link from its own directory|mkdir sub; ln -s ../real.svg sub/link|sub/link|0||[ -L sub/link ] && is_svg real.svg && [ ! -e sub/real.svg ]
chain of links|echo old >real.svg; ln -s real.svg one; ln -s one two|two|0||[ -L one ] && [ -L two ] && is_svg real.svg
loop of links|ln -s loop loop|loop|1|groupstat: cannot write the picture to 'loop': Too many levels of symbolic links|[ -L loop ]
no owner's write bit|echo old >p.svg; chmod 444 p.svg|p.svg|1|groupstat: cannot write the picture to 'p.svg': Permission denied|holds p.svg old
link to a file without the write bit|echo old >real.svg; chmod 400 real.svg; ln -s real.svg link|link|1|groupstat: cannot write the picture to 'link': Permission denied|holds real.svg old && [ -L link ]
file too large for the limit|echo old >p.svg; limit=4|p.svg|1|groupstat: cannot write the picture to 'p.svg': File too large|holds p.svg old
device full|:|/dev/full|1|groupstat: cannot write the picture to '/dev/full': No space left on device|true
TABLE

# A running program cannot be opened for writing: it is not replaced under it.
what="replacing, a running program"
fresh
cp /bin/sleep busy
./busy 30 &
busy_pid=$!
for _ in $(seq 250); do
    [ "/proc/$busy_pid/exe" -ef busy ] && break
    sleep 0.02
done
if (: >>busy) 2>/dev/null; then
    echo "SKIP: $what: this system lets a running program be written"
else
    "$bin" -w 5 --svg busy data.txt >/dev/null 2>err
    got=$?
    expect 1 "groupstat: cannot write the picture to 'busy': Text file busy"
    cmp -s busy /bin/sleep || failed "$what: the program was replaced"
    no_debris
fi
kill "$busy_pid"
wait "$busy_pid" 2>/dev/null

# The report's file is the input, standard output, standard error or the picture's file:
# refused before reading (status 2), nothing written, nothing made.
# NAME | SETUP | ARGUMENTS | STANDARD INPUT | STANDARD OUTPUT | STANDARD ERROR | WHAT IT IS
while IFS='|' read -r name setup args input output error clash; do
    what="report over another file, $name"
    fresh
    eval "$setup"
    read -r -a argv <<<"$args"
    "$bin" "${argv[@]}" <"$input" >"$output" 2>"$error"
    got=$?
    file=${argv[-1]}
    [[ $args == *" data.txt" ]] && file=${argv[-2]}
    [[ $args == *" other.txt" ]] && file=${argv[-3]}
    expect 2 "groupstat: cannot write the report to '$file': it is $clash"
    [ "$output" = out ] || [ ! -s out ] || failed "$what: standard output written"
    cmp -s data.txt "$tmp/data.txt" && cmp -s dialogue.txt "$tmp/dialogue.txt" || failed "$what: the input changed"
    [ -e r.html ] && failed "$what: a report was made"
    no_debris
done <<'TABLE'
the input|:|-w 5 --html data.txt data.txt|/dev/null|out|err|the input
another FILE|cp data.txt other.txt|-w 5 --html other.txt data.txt other.txt|/dev/null|out|err|the input
the dialogue's standard input|:|--html dialogue.txt|dialogue.txt|out|err|the input
standard output|:|-w 5 --tsv --html shown data.txt|/dev/null|shown|err|standard output
standard output by its name|:|--html /dev/stdout|dialogue.txt|shown|err|standard output
standard error|:|-w 5 --html err data.txt|/dev/null|out|err|standard error
the picture's file|:|-w 5 --svg p.svg --html p.svg data.txt|/dev/null|out|err|the picture's file
the picture's file not made yet, named otherwise|mkdir sub|--svg sub/p.svg --html sub/./p.svg|dialogue.txt|out|err|the picture's file
the picture's file through a link|ln -s p.svg link|-w 5 --svg p.svg --html link data.txt|/dev/null|out|err|the picture's file
TABLE

# The report written whole or not at all, as the picture is; its message after the
# picture's, and each form's output as it is without it.
# NAME | SETUP | ARGUMENTS | STATUS | STANDARD ERROR | CHECK
while IFS='|' read -r name setup args status message check; do
    what="writing the report, $name"
    fresh
    eval "$setup"
    read -r -a argv <<<"$args"
    "$bin" "${argv[@]}" data.txt >out 2>err
    got=$?
    expect "$status" "$message"
    eval "$check" || failed "$what: $check"
    no_debris
done <<'TABLE'
a new file|:|-w 5 --tsv --html r.html|0||is_html r.html
mode kept|echo old >r.html; chmod 640 r.html|-w 5 --html r.html|0||is_html r.html && [ "$(stat -c %a r.html)" = 640 ]
no owner's write bit|echo old >r.html; chmod 444 r.html|-w 5 --tsv --html r.html|1|groupstat: cannot write the report to 'r.html': Permission denied|holds r.html old && [ -s out ]
device full|:|-w 5 --json --html /dev/full|1|groupstat: cannot write the report to '/dev/full': No space left on device|[ -s out ]
beside a picture that fails|:|-w 5 --svg /dev/full --html r.html|1|groupstat: cannot write the picture to '/dev/full': No space left on device|is_html r.html
TABLE
what="writing the report, both failing"
fresh
echo old >r.html
chmod 444 r.html
"$bin" -w 5 --svg /dev/full --html r.html data.txt >out 2>err
got=$?
expect 1 "groupstat: cannot write the picture to '/dev/full': No space left on device
groupstat: cannot write the report to 'r.html': Permission denied"

# Beside every form, in either convention, the run's output and status are those of the
# run without it.
# ARGUMENTS (data.txt or dialogue.txt is the input)
while read -r args; do
    what="the report beside $args"
    fresh
    read -r -a argv <<<"$args"
    input=data.txt
    [[ $args == *dialogue* ]] && { input=dialogue.txt; argv=("${argv[@]:1}"); }
    "$bin" "${argv[@]}" <"$input" >plain.out 2>plain.err
    plain=$?
    "$bin" "${argv[@]}" --html r.html <"$input" >out 2>err
    got=$?
    [ "$got" = "$plain" ] && cmp -s out plain.out && cmp -s err plain.err || failed "$what: the run changed"
    is_html r.html || failed "$what: no whole report"
done <<'TABLE'
-w 5 data.txt
-w 5 --tsv data.txt
-k 5 --table summary data.txt
-w 10 --json data.txt
-w 5 --sheet data.txt
-w 5 --svg p.svg data.txt
-w 5 --layout rows data.txt
dialogue
dialogue --csv
dialogue --table classes
dialogue --sheet
dialogue --layout rows --svg p.svg
TABLE

# Standard output that cannot be written: a message, status 1, and no picture drawn.
# NAME | ARGUMENTS
while IFS='|' read -r name args; do
    what="standard output full, $name"
    fresh
    read -r -a argv <<<"$args"
    "$bin" "${argv[@]}" --svg p.svg --html r.html data.txt >/dev/full 2>err
    got=$?
    expect 1 "groupstat: could not write to standard output"
    [ -e p.svg ] && failed "$what: the picture was drawn"
    [ -e r.html ] && failed "$what: the report was written"
    no_debris
done <<'TABLE'
screen|-w 5
export|-w 5 --tsv
sheet|-w 5 --sheet
TABLE

# Standard output to a file over `ulimit -f` (1 KiB): a failed write, not the signal's end.
# NAME | ARGUMENTS
while IFS='|' read -r name args; do
    what="standard output over the file size limit, $name"
    fresh
    read -r -a argv <<<"$args"
    (ulimit -f 1 && exec "$bin" "${argv[@]}" data.txt >out 2>err)
    got=$?
    expect 1 "groupstat: could not write to standard output"
done <<'TABLE'
export|-w 1 --tsv
sheet|-w 1 --sheet
TABLE

# On a disk that fills up: the picture's write comes short, then fails; the old file stays.
small_disk() {  # run in a mount namespace of its own, with the disk at $tmp/disk
    mkdir -p "$tmp/disk"
    mount -t tmpfs -o size=32k groupstat-test "$tmp/disk" || exit 99
    echo old >"$tmp/disk/p.svg"
    dd if=/dev/zero of="$tmp/disk/filler" bs=4k count=6 status=none
    "$bin" -w 5 --svg "$tmp/disk/p.svg" "$tmp/data.txt" >/dev/null 2>err
    echo $? >status
    holds "$tmp/disk/p.svg" old && echo kept >kept
    find "$tmp/disk" -name '*.tmp.*' >left
}
what="disk full"
fresh
if unshare -m true 2>/dev/null; then
    export -f small_disk holds
    export tmp bin
    unshare -m bash -c small_disk
    got=$(cat status)
    expect 1 "groupstat: cannot write the picture to '$tmp/disk/p.svg': No space left on device"
    [ -e kept ] || failed "$what: the old picture was not kept"
    [ -s left ] && failed "$what: temporary files left: $(cat left)"
else
    echo "SKIP: $what: no mount namespace to mount a small disk in"
fi

# A signal while the file is written (its fsync held back by strace): the temporary file is
# removed and the signal then ends the program; one that is ignored changes nothing.
# SIGNAL | HOW (env's option) | STATUS | CHECK
if command -v strace >/dev/null; then
    # A leak check cannot run under a tracer.
    export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
    while IFS='|' read -r sig how status check; do
        what="SIG$sig during the write ($how)"
        fresh
        echo old >p.svg
        strace -f -o /dev/null -e trace=fsync -e inject=fsync:delay_enter=1s \
            env "--$how=$sig" "$bin" -w 5 --svg p.svg data.txt >/dev/null 2>err &
        tracer=$!
        for _ in $(seq 250); do
            compgen -G 'p.svg.tmp.*' >/dev/null && break
            sleep 0.02
        done
        kill "-$sig" "$(pgrep -f "^$bin")"
        wait "$tracer" 2>/dev/null
        got=$?
        [ "$got" = "$status" ] || failed "$what: status $got, expected $status"
        eval "$check" || failed "$what: $check"
        no_debris
    done <<'TABLE'
INT|default-signal|130|holds p.svg old
TERM|default-signal|143|holds p.svg old
HUP|default-signal|129|holds p.svg old
PIPE|default-signal|141|holds p.svg old
USR1|default-signal|138|holds p.svg old
ALRM|default-signal|142|holds p.svg old
HUP|ignore-signal|0|is_svg p.svg
TABLE
else
    echo "SKIP: signals during the write: strace is not installed"
fi

# At a terminal (script's), the picture and the report are whole while the key is awaited;
# a signal there ends the program with them kept. SIGXFSZ ends the wait as the others do.
key_wait() {  # key_wait SIGNAL STATUS
    what="SIG$1 at the key wait"
    fresh
    mkfifo keys
    exec 3<>keys
    script -qec "env --default-signal '$bin' -w 5 --svg p.svg --html r.html data.txt; echo \$? >status" /dev/null <keys >screen &
    local term=$!
    for _ in $(seq 250); do
        is_html r.html && break
        sleep 0.02
    done
    is_svg p.svg || failed "$what: no whole picture while the key is awaited"
    is_html r.html || failed "$what: no whole report while the key is awaited"
    sleep 0.3
    kill "-$1" "$(pgrep -f "^$bin")"
    for _ in $(seq 250); do
        [ -s status ] && break
        sleep 0.02
    done
    [ -s status ] || echo x >&3  # the signal did not end the wait: a key does
    wait "$term"
    exec 3>&-
    [ "$(cat status)" = "$2" ] || failed "$what: status $(cat status), expected $2"
    is_svg p.svg || failed "$what: the picture was lost"
    is_html r.html || failed "$what: the report was lost"
    no_debris
}
if command -v script >/dev/null; then
    key_wait TERM 143
    key_wait XFSZ 153
else
    echo "SKIP: the key wait: script is not installed"
fi

exit $fail
