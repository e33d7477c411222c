#!/usr/bin/env bash
# Re-binning at a real terminal: an interactive bash in a tmux pane runs the data modes, the
# test presses keys and compares each screen with that of a fresh run of the command line
# the program printed on leaving; the picture of the last choice with that of the printed
# command; the pages of a many-tables run whole at 80x25; a resize and Ctrl-Z/fg redraw; the
# terminal's settings after every way of leaving.
# usage: terminal_rebin.sh BINARY
set -u
bin=$1

command -v tmux >/dev/null || { echo "tmux is not installed"; exit 1; }

dir=$(mktemp -d)
# A copy of its own, so the test finds its process among parallel runs.
cp "$bin" "$dir/groupstat"
socket="groupstat-rebin-$$"
tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'tmux_ kill-server 2>/dev/null; rm -rf "$dir"' EXIT

fail=0
check() {  # check DESCRIPTION EXPECTED ACTUAL
    if [ "$2" != "$3" ]; then
        echo "FAIL: $1: expected '$2', got '$3'"
        fail=1
    fi
}
die() {
    echo "FAIL: $1"
    tmux_ capture-pane -p -J -S - -t gs
    exit 1
}
wait_for() {  # wait_for COMMAND... ; up to 60 seconds by the clock, for a loaded machine
    local until=$((SECONDS + 60))
    while [ $SECONDS -lt $until ]; do
        "$@" && return 0
        sleep 0.05
    done
    return 1
}
pane() { tmux_ capture-pane -p -t gs | sed 's/ *$//'; }
scrollback() { tmux_ capture-pane -p -J -S - -t gs; }
prompt_back() { pane | grep -q '^\$$'; }
file_written() { [ -s "$dir/$1" ]; }
gs_pid() { pgrep -f "^$dir/groupstat" | head -n 1; }
gs_state() {
    local pid
    pid=$(gs_pid)
    [ -n "$pid" ] && awk '{print $3}' "/proc/$pid/stat" 2>/dev/null
}
keys_taken() { stty -F "$(tmux_ display -p -t gs '#{pane_tty}')" -a 2>/dev/null | grep -q -- '-icanon'; }
# Waiting for a key with the screen drawn: asleep, the terminal out of line mode, and the
# pane the same twice over.
settled() {
    [ "$(gs_state)" = S ] && keys_taken || return 1
    local a
    a=$(pane)
    sleep 0.15
    [ "$a" = "$(pane)" ]
}
type_line() {
    tmux_ send-keys -t gs -l "$1"
    tmux_ send-keys -t gs Enter
}
start_shell() {  # start_shell COLUMNS ROWS
    local tries
    for tries in 1 2 3; do
        tmux_ kill-server 2>/dev/null
        rm -f "$dir/before" "$dir/after" "$dir/status"
        tmux_ new-session -d -s gs -x "$1" -y "$2" -c "$dir" \
            "env G='$dir/groupstat' D='$dir' PS1='\$ ' HISTFILE=/dev/null bash --norc --noprofile -i"
        wait_for prompt_back && break
        [ "$tries" = 3 ] && die "no shell prompt"
    done
    type_line 'stty -g >$D/before'
    wait_for file_written before || die "the shell did not run a command"
}
run_shown() {  # run_shown ARGUMENTS: the program on a cleared terminal, once it waits for a key
    type_line "clear; \$G $1 2>\$D/err"
    sleep 0.2
    wait_for settled || die "no screen for: $1"
}
finish() {  # the prompt back, then the status and the terminal's settings
    wait_for prompt_back || die "the shell prompt did not come back"
    type_line 'echo $? >$D/status; stty -g >$D/after'
    wait_for file_written after || die "the status was not written"
    check "$1: terminal settings restored" "$(cat "$dir/before")" "$(cat "$dir/after")"
}
press() {  # press KEY: the key, then the screen it leaves once the program waits again
    tmux_ send-keys -t gs "$1"
    sleep 0.1
    wait_for settled || die "no screen after $1"
}
# The command line the program printed on leaving, to be typed again.
printed() { sed -n 's/^groupstat: the last table shown: groupstat //p' "$dir/err"; }
status_place() { pane | grep -o '([0-9]* of [0-9]*)' | tail -n 1 | sed 's/(\([0-9]*\) of.*/\1/'; }

# Values 0.0 to 99.5, one table of 60 whose classes fit the columns screen.
for i in $(seq 0 59); do echo "$(( (i * 37) % 200 / 2 )).$(( i % 2 * 5 ))"; done >"$dir/sixty.txt"
# Five groups of 40 values from 0 to 39.9, and five of 120 from 0 to 119: 12 classes of 10.
for g in north south east west centre; do
    for i in $(seq 0 39); do echo "$g,$(( (i * 13) % 40 )).$(( i % 10 ))"; done
done >"$dir/groups.csv"
for g in north south east west centre; do
    for i in $(seq 0 119); do echo "$g,$(( (i * 7) % 120 ))"; done
done >"$dir/twelve.csv"

# Each prefix of the keys: the screen after them is the screen a fresh run of the printed
# command line shows (at the same page), and the picture of the last choice is the printed
# command's picture.
keys=(+ + ] r 0 l n p '?' q)
sequence() {  # sequence COLUMNS ROWS ARGUMENTS
    local cols=$1 rows=$2 args=$3 i k line page
    start_shell "$cols" "$rows"
    for ((i = 0; i < ${#keys[@]} - 1; ++i)); do
        rm -f "$dir/shown.svg" "$dir/again.svg"
        run_shown "$args --svg shown.svg"
        for ((k = 0; k <= i; ++k)); do press "${keys[$k]}"; done
        pane >"$dir/keyed"
        page=$(status_place)
        tmux_ send-keys -t gs q
        wait_for prompt_back || die "q did not leave after ${keys[*]:0:i+1}"
        line=$(printed)
        [ -n "$line" ] || die "no command line printed after ${keys[*]:0:i+1}: $(cat "$dir/err")"
        run_shown "$line"
        for ((k = 1; k < ${page:-1}; ++k)); do press n; done
        pane >"$dir/fresh"
        tmux_ send-keys -t gs q
        wait_for prompt_back || die "q did not leave the fresh run of: $line"
        if [ "${keys[$i]}" = '?' ]; then
            check "${cols}x$rows $args, ${keys[*]:0:i+1}: the keys shown" 1 "$(grep -c "^  ?   these keys" "$dir/keyed")"
            check "${cols}x$rows $args, ${keys[*]:0:i+1}: the status line" \
                "$(grep -e ' keys ' "$dir/fresh" | tail -n 1)" "$(grep -e ' keys ' "$dir/keyed" | tail -n 1)"
        elif ! diff -u --label "fresh run of: $line" --label "after ${keys[*]:0:i+1}" "$dir/fresh" "$dir/keyed"; then
            echo "FAIL: ${cols}x$rows $args: the screen after ${keys[*]:0:i+1} is not that of its command line"
            fail=1
        fi
        (cd "$dir" && eval "./groupstat $line --svg again.svg" </dev/null >/dev/null 2>&1)
        if ! cmp -s "$dir/shown.svg" "$dir/again.svg"; then
            echo "FAIL: ${cols}x$rows $args: the picture after ${keys[*]:0:i+1} is not that of: $line"
            fail=1
        fi
    done
    finish "${cols}x$rows $args"
}
sequence 80 25 "-k 5 sixty.txt"
sequence 100 40 "-k 5 sixty.txt"
sequence 80 25 "-w 10 -f 2 -g 1 groups.csv"
sequence 100 40 "-w 10 -f 2 -g 1 groups.csv"
# Between breaks, with values outside them: stepped to a nice width over every value, a
# rule, and back to the breaks, their note and the values outside as read.
keys=(+ 0 r 0 q)
sequence 80 25 "-b 10,25,50,80 sixty.txt"
sequence 80 25 "-b 5,12.5,30 -f 2 -g 1 groups.csv"

# Five pages of 12 classes at 80x25, each whole: its heading, the summary, the status line.
start_shell 80 25
run_shown "-w 10 -f 2 -g 1 twelve.csv"
for page in 1 2 3 4 5; do
    check "page $page: its place" "$page of 5" "$(pane | sed -n 1p | grep -o '[0-9] of 5')"
    check "page $page: its twelve classes" 12 "$(pane | grep -c '^ *[0-9]* *[0-9]* - *[0-9]*')"
    # The grouped summary over two lines, the raw figures on a third.
    check "page $page: the summary whole" 3 "$(pane | grep -c -e 'Xbar=' -e 'CU=')"
    check "page $page: the status line at row 25" "-w 10, 12 classes  ($page of 5)" \
        "$(pane | sed -n 25p | sed 's/  keys.*//')"
    [ $page = 5 ] || press n
done

# A resize draws again: larger, the status below the whole screen; too small, what fits and
# a word on it; Ctrl-Z and fg draw the same screen again.
tmux_ resize-window -t gs -x 100 -y 40
wait_for sh -c "tmux -L '$socket' capture-pane -p -t gs | sed -n 27p | grep -q '(5 of 5)'" ||
    die "no status line on row 27 at 100x40"
tmux_ resize-window -t gs -x 70 -y 12
wait_for sh -c "tmux -L '$socket' capture-pane -p -t gs | grep -q 'too small'" || die "nothing said at 70x12"
tmux_ resize-window -t gs -x 80 -y 25
wait_for sh -c "tmux -L '$socket' capture-pane -p -t gs | sed -n 25p | grep -q '(5 of 5)  keys'" ||
    die "not drawn again at 80x25"
wait_for settled
pane >"$dir/before_stop"
tmux_ send-keys -t gs C-z
wait_for sh -c "tmux -L '$socket' capture-pane -p -t gs | grep -q Stopped" || die "Ctrl-Z did not stop the program"
type_line 'fg'
sleep 0.3
wait_for settled || die "no screen after fg"
if ! diff -u --label "before Ctrl-Z" --label "after fg" "$dir/before_stop" <(pane); then
    echo "FAIL: the screen after fg is not the one before Ctrl-Z"
    fail=1
fi
tmux_ send-keys -t gs Escape
finish "Escape after fg"
check "exit status after Escape" 0 "$(cat "$dir/status")"

# Every way of leaving puts the terminal's settings back.
for way in Enter Space C-c TERM; do
    start_shell 80 25
    run_shown "-k 5 sixty.txt"
    press +
    case $way in
    TERM) kill -TERM "$(gs_pid)" ;;
    *) tmux_ send-keys -t gs "$way" ;;
    esac
    finish "leaving by $way"
    case $way in
    C-c) check "exit status after Ctrl-C" 130 "$(cat "$dir/status")" ;;
    TERM) check "exit status after SIGTERM" 143 "$(cat "$dir/status")" ;;
    *) check "exit status after $way" 0 "$(cat "$dir/status")" ;;
    esac
done

# Classes of their own too many for a width, at the terminal as through a pipe: the run's
# error, status 2, before any screen.
start_shell 80 25
type_line "\$G -w 0.001 --own-classes -f 2 -g 1 groups.csv 2>\$D/err; echo \$? >\$D/own; \$G -w 0.001 --own-classes -f 2 -g 1 groups.csv 2>\$D/piped | cat"
finish "own classes too many"
check "own classes too many: the status at the terminal" 2 "$(cat "$dir/own")"
check "own classes too many: the message as through a pipe" "$(cat "$dir/piped")" "$(cat "$dir/err")"

# TERM=dumb and a pipe: no keys, no status line, no command line printed.
start_shell 80 25
type_line "TERM=dumb \$G -k 5 sixty.txt 2>\$D/err; \$G -k 5 sixty.txt 2>>\$D/err | cat"
finish "TERM=dumb and a pipe"
check "no status line" 0 "$(scrollback | grep -c ' keys + - ')"
check "no command line" 0 "$(grep -c 'last table shown' "$dir/err")"

[ $fail = 0 ] && echo "terminal re-binning: all checks passed"
exit $fail
