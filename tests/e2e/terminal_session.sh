#!/usr/bin/env bash
# Runs the program at real terminals (tmux panes) and checks what they show: the sample
# dialogue typed at 80x25, the drawn screen, the wait for a key, the exit status and that
# the terminal's settings come back as they were, after a key and after Ctrl-C; and a
# screen that wraps at column 80 drawn on a wider terminal, with the dialogue from a file.
set -u
bin=$1
cases=$2

command -v tmux >/dev/null || { echo "tmux is not installed"; exit 1; }

dir=$(mktemp -d)
# Each session gets a server of its own, so a closing server never meets the next one.
sessions=0
socket="groupstat-test-$$-0"
tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'tmux_ kill-server 2>/dev/null; rm -rf "$dir"' EXIT

# The trap keeps the wrapper alive when Ctrl-C reaches the whole foreground group.
cat >"$dir/session.sh" <<WRAP
trap 'true' INT
stty -g >"$dir/before"
if [ -n "\${1:-}" ]; then "$bin" <"\$1"; else "$bin"; fi
echo \$? >"$dir/status"
stty -g >"$dir/after"
WRAP

fail=0
check() {  # check DESCRIPTION EXPECTED ACTUAL
    if [ "$2" != "$3" ]; then
        echo "FAIL: $1: expected '$2', got '$3'"
        fail=1
    fi
}

wait_for() {  # wait_for CONDITION-COMMAND... ; up to 10 seconds
    for _ in $(seq 100); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
screen_shows() { tmux_ capture-pane -p -t gs | grep -q -- "$1"; }
status_written() { [ -s "$dir/status" ]; }

start_session() {  # start_session COLUMNS ROWS [INPUT-FILE]; without a file the sample is typed
    rm -f "$dir/status" "$dir/before" "$dir/after"
    tmux_ kill-server 2>/dev/null
    sessions=$((sessions + 1))
    socket="groupstat-test-$$-$sessions"
    tmux_ new-session -d -s gs -x "$1" -y "$2" "bash $dir/session.sh ${3:-}; sleep 30"
    if [ -z "${3:-}" ]; then
        wait_for screen_shows "Enter number of data :" || { echo "FAIL: no first prompt"; exit 1; }
        for line in 6 2 0 9 10 19 "3 5 12 5 18 30"; do
            tmux_ send-keys -t gs -l "$line"
            tmux_ send-keys -t gs Enter
        done
    fi
    wait_for screen_shows "Xbar=" || { echo "FAIL: the result screen did not appear"; tmux_ capture-pane -p -t gs; exit 1; }
    sleep 0.3  # the program is now waiting for its key
}

# A key ends the run normally, leaving the table and a fresh line below it.
start_session 80 25
tmux_ capture-pane -p -t gs >"$dir/screen"
diff -u --label expected --label "terminal" "$cases/sample.out" "$dir/screen" || fail=1
summary=$(sed -n 25p "$cases/sample.out")
check "cursor at the end of the summary line" "${#summary},24" "$(tmux_ display -p -t gs '#{cursor_x},#{cursor_y}')"
check "still waiting for a key" "" "$(cat "$dir/status" 2>/dev/null)"
tmux_ send-keys -t gs q
wait_for status_written || { echo "FAIL: a key did not end the run"; exit 1; }
check "exit status after a key" "0" "$(cat "$dir/status")"
check "terminal settings after a key" "$(cat "$dir/before")" "$(cat "$dir/after")"
tmux_ capture-pane -p -t gs >"$dir/after-screen"
check "summary line kept on screen" "$summary" "$(sed -n 24p "$dir/after-screen")"

# Ctrl-C while waiting for the key ends the run and still restores the terminal.
start_session 80 25
tmux_ send-keys -t gs C-c
wait_for status_written || { echo "FAIL: Ctrl-C did not end the run"; exit 1; }
check "exit status after Ctrl-C" "130" "$(cat "$dir/status")"
check "terminal settings after Ctrl-C" "$(cat "$dir/before")" "$(cat "$dir/after")"

# On a wider, taller terminal the top-left 80x25 is the same screen, wrapped at column 80;
# the key comes from the terminal although standard input is a file.
start_session 120 40 "$cases/nine_classes.in"
tmux_ capture-pane -p -t gs | head -n 25 | cut -c1-80 | sed 's/ *$//' >"$dir/wide"
diff -u --label expected --label "wide terminal" "$cases/nine_classes.out" "$dir/wide" || fail=1
check "nothing right of column 80" "" "$(tmux_ capture-pane -p -t gs | cut -c81- | tr -d ' \n')"
tmux_ send-keys -t gs x
wait_for status_written || { echo "FAIL: a key did not end the run on the wide terminal"; exit 1; }
check "exit status on the wide terminal" "0" "$(cat "$dir/status")"

[ $fail = 0 ] && echo "terminal session: all checks passed"
exit $fail
