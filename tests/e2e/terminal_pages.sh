#!/usr/bin/env bash
# Paging through a run's screens at a real terminal: an interactive bash in a tmux pane runs
# the command and the test moves through the pages with keys, reading where each row 1 says
# it is ("(2 of 3)"). FILE (or -) is a file the command writes once page 1 is shown, before
# any key; it is looked for in the command's directory.
# usage: terminal_pages.sh BINARY FILE [ARGUMENT...]
set -u
bin=$1
written=$2
shift 2

command -v tmux >/dev/null || { echo "tmux is not installed"; exit 1; }

dir=$(mktemp -d)
# A copy of its own, so the test finds its process among parallel runs.
cp "$bin" "$dir/paged"
command=$(printf '%q ' "$dir/paged" "$@")
socket="groupstat-pages-$$"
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
pane() { tmux_ capture-pane -p -t gs; }
scrollback() { tmux_ capture-pane -p -J -S - -t gs; }
row() { pane | sed -n "$1p" | sed 's/ *$//'; }
prompt_back() { pane | grep -q '^\$ \?$'; }
file_written() { [ -s "$dir/$1" ]; }
gs_pid() { pgrep -f "^$dir/paged" | head -n 1; }
gs_state() {
    local pid
    pid=$(gs_pid)
    [ -n "$pid" ] && awk '{print $3}' "/proc/$pid/stat" 2>/dev/null
}
sleeping() { [ "$(gs_state)" = S ]; }  # waiting, as for a key, not running
# The terminal taken out of line mode: a key typed now is the program's, not echoed. A
# loaded machine may leave the program asleep in a write before that.
keys_taken() { stty -F "$(tmux_ display -p -t gs '#{pane_tty}')" -a 2>/dev/null | grep -q -- '-icanon'; }
ready() { sleeping && keys_taken; }
type_line() {
    tmux_ send-keys -t gs -l "$1"
    tmux_ send-keys -t gs Enter
}

start_shell() {  # start_shell COLUMNS ROWS; a server that dies while it starts is started again
    local tries
    for tries in 1 2 3; do
        tmux_ kill-server 2>/dev/null
        rm -f "$dir/before" "$dir/after" "$dir/status"
        tmux_ new-session -d -s gs -x "$1" -y "$2" -c "$dir" \
            "env D='$dir' PS1='\$ ' HISTFILE=/dev/null bash --norc --noprofile -i"
        wait_for prompt_back && break
        [ "$tries" = 3 ] && die "no shell prompt"
    done
    type_line 'stty -g >$D/before'
    wait_for file_written before || die "the shell did not run a command"
    type_line 'clear'
    sleep 0.1
}
finish() {
    wait_for prompt_back || die "the shell prompt did not come back"
    type_line 'echo $? >$D/status; stty -g >$D/after'
    wait_for file_written after || die "the status was not written"
    check "terminal settings restored" "$(cat "$dir/before")" "$(cat "$dir/after")"
}

on_page() { row 1 | grep -q "($1 of $count)\$"; }
press() {  # press KEY PAGE: the key, then page PAGE is shown, waiting for the next key
    tmux_ send-keys -t gs "$1"
    wait_for on_page "$2" || die "$1 did not show page $2 of $count"
    sleep 0.2
    wait_for ready
    check "waiting for a key after $1" S "$(gs_state)"
}

# Every page, its heading at the top and the help at the bottom, moved through with keys.
start_shell 80 30
type_line "$command"
wait_for sh -c "tmux -L '$socket' capture-pane -p -t gs | head -n 1 | grep -q ' of [0-9]*)'" ||
    die "no page heading"
sleep 0.3
count=$(row 1 | sed 's/.*(1 of \([0-9]*\))$/\1/')
[ "$count" -ge 2 ] 2>/dev/null || die "row 1 does not say page 1 of 2 or more: '$(row 1)'"
first_heading=$(row 1)
check "the help on row 27" "PgDn/n next  PgUp/p previous  Home/End first/last  Enter/space/q quit" "$(row 27)"
[ "$written" = - ] || check "$written written before any key" yes "$(file_written "$written" && echo yes)"
wait_for ready
check "waiting for a key at page 1" S "$(gs_state)"
press n 2
[ "$(row 1 | sed 's/(.*//')" != "$(echo "$first_heading" | sed 's/(.*//')" ] || {
    echo "FAIL: page 2 has page 1's heading"
    fail=1
}
press End "$count"
press n "$count"
press p $((count - 1))
press NPage "$count"
press Home 1
press p 1
press PPage 1
press Down 2
press x 2
# A resize too small for the pages writes the page as plain lines; a larger one draws it again.
tmux_ resize-window -t gs -x 80 -y 26
wait_for sh -c "tmux -L '$socket' capture-pane -p -t gs | grep -q 'needs a terminal of 80x27'" ||
    die "no plain lines at 80x26"
tmux_ resize-window -t gs -x 90 -y 32
wait_for on_page 2 || die "page 2 not drawn again at 90x32"
check "the help on row 27 after the resize" PgDn "$(row 27 | cut -c1-4)"
tmux_ send-keys -t gs q
finish
check "exit status after q" 0 "$(cat "$dir/status")"
check "the prompt on the line below the help" '$ echo $? >$D/status; stty -g >$D/after' "$(row 28)"

# A signal at the keys restores the terminal, ends the run and leaves the cursor below.
start_shell 80 30
type_line "$command"
wait_for on_page 1 || die "no page 1 before the signal"
wait_for ready
press n 2
kill -TERM "$(gs_pid)"
finish
check "exit status after SIGTERM" 143 "$(cat "$dir/status")"
check "the shell's report on the line below the help" Terminated "$(row 28 | cut -c1-10)"

# Smaller than 80x27: every page as plain lines with a note, and no key is read.
start_shell 80 26
type_line "$command"
finish
check "exit status at 80x26" 0 "$(cat "$dir/status")"
check "the note on the size" 1 "$(scrollback | grep -c 'needs a terminal of 80x27 or more')"
check "no page counter at 80x26" 0 "$(scrollback | grep -c ' of [0-9]*)$')"

[ $fail = 0 ] && echo "terminal pages: all checks passed"
exit $fail
