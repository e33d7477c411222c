#!/usr/bin/env bash
# One behaviour of the program at a real terminal: an interactive bash in a tmux pane runs
# it and the case checks what the pane shows, the exit status and the terminal settings.
# usage: terminal_cases.sh BINARY CASES-DIR CASE-NAME
set -u
bin=$1
cases=$2
name=$3

command -v tmux >/dev/null || { echo "tmux is not installed"; exit 1; }

dir=$(mktemp -d)
# A copy of its own, so this case finds its process among parallel ones.
cp "$bin" "$dir/groupstat"
socket="groupstat-$name-$$"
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

wait_for() {  # wait_for COMMAND... ; up to 10 seconds
    for _ in $(seq 200); do
        "$@" && return 0
        sleep 0.05
    done
    return 1
}
pane() { tmux_ capture-pane -p -t gs; }
scrollback() { tmux_ capture-pane -p -J -S - -t gs; }
shows() { pane | grep -q -- "$1"; }
file_written() { [ -s "$dir/$1" ]; }
gs_pid() { pgrep -f "^$dir/groupstat" | head -n 1; }
gs_state() {
    local pid
    pid=$(gs_pid)
    [ -n "$pid" ] && awk '{print $3}' "/proc/$pid/stat" 2>/dev/null
}
prompt_back() { pane | grep -q '^\$ \?$'; }
is_stopped() { [ "$(gs_state)" = T ]; }

type_line() {  # type_line TEXT: typed as keys, then Enter
    tmux_ send-keys -t gs -l "$1"
    tmux_ send-keys -t gs Enter
}

# An interactive shell with job control, $G the program, $D this case's directory and
# $C the golden cases, and its terminal settings saved for comparing at the end.
start_shell() {  # start_shell COLUMNS ROWS
    tmux_ new-session -d -s gs -x "$1" -y "$2" \
        "env G='$dir/groupstat' D='$dir' C='$cases' PS1='\$ ' HISTFILE=/dev/null bash --norc --noprofile -i"
    wait_for prompt_back || die "no shell prompt"
    type_line 'stty -g >$D/before'
    wait_for file_written before || die "the shell did not run a command"
    type_line 'clear'
    sleep 0.1
}

# Types the status and settings commands once the program has ended.
finish() {
    wait_for prompt_back || die "the shell prompt did not come back"
    type_line 'echo $? >$D/status; stty -g >$D/after'
    wait_for file_written after || die "the status was not written"
}

# The pane's last line that is not blank is PROMPT (its trailing blank trimmed).
at_prompt() { [ "$(pane | sed '/^$/d' | tail -n 1)" = "$1" ]; }

# Types each answer once its prompt is shown, as a user does: keys typed before the prompt
# would be echoed before it.
answer() {  # answer PROMPT TEXT
    wait_for at_prompt "$1" || die "no prompt '$1'"
    type_line "$2"
}

type_dialogue_to_data() {
    answer "Enter number of data :" 6
    answer "Enter number of baze :" 2
    answer "Baze 0) Enter Start :" 0
    answer "Baze 0) Enter End :" 9
    answer "Baze 1) Enter Start :" 10
    answer "Baze 1) Enter End :" 19
    wait_for at_prompt "Enter 6 Data :" || die "no data prompt"
}

type_sample() {  # type_sample [EXTRA-KEY]: the key is sent with the last Enter, in one write
    type_dialogue_to_data
    tmux_ send-keys -t gs -l "3 5 12 5 18 30"
    tmux_ send-keys -t gs Enter "$@"
}

wait_table() {
    wait_for shows "Xbar=" || die "the result screen did not appear"
    sleep 0.3  # the program is now waiting for its key
}

check_waiting() {  # check_waiting WHEN
    check "waiting for the key $1" "S" "$(gs_state)"
}

check_settings() {
    check "terminal settings restored" "$(cat "$dir/before")" "$(cat "$dir/after")"
}

check_table() {  # check_table GOLDEN WHEN: the pane's top-left 80x25 is the golden screen
    pane | head -n 25 | cut -c1-80 | sed 's/ *$//' >"$dir/screen"
    diff -u --label expected --label "terminal $2" "$cases/$1" "$dir/screen" || fail=1
}

# The lines of FILE appear in the pane's scrollback one after another, in order.
check_in_order() {  # check_in_order FILE WHAT
    scrollback | sed 's/ *$//' >"$dir/all"
    if ! python3 - "$1" "$dir/all" <<'PY'; then
import sys
want = open(sys.argv[1]).read().split("\n")[:-1]
have = open(sys.argv[2]).read().split("\n")
sys.exit(0 if any(have[i:i + len(want)] == want for i in range(len(have))) else 1)
PY
        echo "FAIL: $2: the rows are not all there in order"
        cat "$dir/all"
        fail=1
    fi
}

summary=$(sed -n 25p "$cases/sample.out")

case_sample_key() {
    start_shell 80 25
    type_line '$G'
    type_sample
    wait_table
    check_table sample.out "while waiting"
    check "cursor at the end of the summary line" "${#summary},24" "$(tmux_ display -p -t gs '#{cursor_x},#{cursor_y}')"
    check_waiting "after the table"
    tmux_ send-keys -t gs q
    finish
    check "exit status after a key" 0 "$(cat "$dir/status")"
    check_settings
    # Below the summary: the note on the unfiled observation, then the shell on a line of its own.
    scrollback | grep -A2 -F -- "$summary" | head -n 3 >"$dir/below"
    check "lines below the table" "$summary|groupstat: 1 observation lies in no class: 30|\$ echo \$? >\$D/status; stty -g >\$D/after" \
        "$(paste -sd'|' "$dir/below")"
}

# The dialogue as typed, with its blank line after each class, on a cleared terminal; the
# result is not echoed into it before the table is drawn.
case_dialogue_shown() {
    start_shell 80 25
    type_line 'echo marker-before-run'
    type_line '$G'
    wait_for shows "Enter number of data :" || die "no first prompt"
    check "the terminal cleared at the start" 0 "$(pane | grep -c marker-before-run)"
    type_dialogue_to_data
    pane | sed 's/ *$//' | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' >"$dir/dialogue"
    printf '%s\n' "Enter number of data : 6" "Enter number of baze : 2" "Baze 0) Enter Start : 0" \
        "Baze 0) Enter End : 9" "" "Baze 1) Enter Start : 10" "Baze 1) Enter End : 19" "" "Enter 6 Data :" \
        >"$dir/expected"
    diff -u --label expected --label dialogue "$dir/expected" "$dir/dialogue" || fail=1
    type_line "3 5 12 5 18 30"
    wait_table
    tmux_ send-keys -t gs q
    finish
    check "the summary appears once in the whole scrollback" 1 "$(scrollback | grep -c 'Xbar=')"
}

case_ctrl_c() {
    start_shell 80 25
    type_line '$G <$C/sample.in'
    wait_table
    tmux_ send-keys -t gs C-c
    finish
    check "exit status after Ctrl-C" 130 "$(cat "$dir/status")"
    check_settings
    check "the shell's prompt is not glued to the summary" "0" "$(scrollback | grep -c 'CU=0.48.')"
}

case_sigterm() {
    start_shell 80 25
    type_line '$G <$C/sample.in'
    wait_table
    kill -TERM "$(gs_pid)"
    finish
    check "exit status after SIGTERM" 143 "$(cat "$dir/status")"
    check_settings
    check "the shell's report on a line of its own" 1 "$(scrollback | grep -c '^Terminated')"
    check "nothing glued to the summary" 0 "$(scrollback | grep -c 'CU=0.48.')"
}

# A signal that returns does not end the wait; SIGHUP ignored at start stays ignored.
case_signals_keep_waiting() {
    start_shell 80 25
    type_line "trap '' HUP"
    type_line '$G <$C/sample.in'
    wait_table
    for sig in CONT WINCH HUP; do
        kill -"$sig" "$(gs_pid)"
        sleep 0.3
        check_waiting "after SIG$sig"
    done
    check_table sample.out "after the signals"
    tmux_ send-keys -t gs q
    finish
    check "exit status after a key" 0 "$(cat "$dir/status")"
    check_settings
}

case_typed_ahead() {
    start_shell 80 25
    type_line '$G'
    type_sample Enter  # one key too many, before the table appears
    wait_table
    sleep 0.3
    check_waiting "after a key typed ahead"
    tmux_ send-keys -t gs q
    finish
    check "exit status" 0 "$(cat "$dir/status")"
}

# F1 sends ESC O P: all of it is the one key, nothing is left for the shell.
case_function_key() {
    start_shell 80 25
    type_line '$G <$C/sample.in; echo $? >$D/status; IFS= read -rs -t 1 -n 20 left; printf "[%s]" "$left" >$D/left'
    wait_table
    tmux_ send-keys -t gs F1
    wait_for file_written left || die "the run did not end"
    check "exit status after F1" 0 "$(cat "$dir/status")"
    check "bytes left for the shell" "[]" "$(cat "$dir/left")"
}

case_ctrl_z_fg() {
    start_shell 80 25
    type_line '$G <$C/sample.in'
    wait_table
    tmux_ send-keys -t gs C-z
    wait_for shows "Stopped" || die "Ctrl-Z did not stop the program"
    type_line 'fg'
    sleep 0.6
    is_stopped && die "the program stayed stopped after fg"
    check_table sample.out "after fg"
    check_waiting "after fg"
    tmux_ send-keys -t gs q
    finish
    check "exit status after a key" 0 "$(cat "$dir/status")"
    check_settings
}

# The program run by a wrapper script that stops first on Ctrl-Z; one fg must bring the
# program back waiting for its key, every time.
case_wrapper_ctrl_z() {
    printf '%s\n' '"$G" <"$C/sample.in"' 'echo "wrapper done $?"' >"$dir/run.sh"
    start_shell 80 25
    local hung=0 round
    for round in $(seq 12); do
        type_line 'clear; sh $D/run.sh'
        wait_table
        tmux_ send-keys -t gs C-z
        wait_for shows "Stopped" || die "round $round: Ctrl-Z did not stop the job"
        type_line 'fg'
        sleep 0.6
        if is_stopped; then
            hung=$((hung + 1))
            tmux_ send-keys -t gs C-z
            wait_for shows "Stopped"
            type_line 'fg'
            sleep 0.6
        fi
        wait_for shows "Xbar=" || die "round $round: the table was not drawn again"
        tmux_ send-keys -t gs q
        wait_for shows "wrapper done 0" || die "round $round: the key did not end the run"
    done
    check "rounds in which the program stayed stopped after fg" 0 "$hung"
}

case_ctrl_d_at_prompt() {
    start_shell 80 25
    type_line '$G'
    wait_for shows "Enter number of data :" || die "no first prompt"
    tmux_ send-keys -t gs C-d
    finish
    check "exit status" 1 "$(cat "$dir/status")"
    check "the message on a line of its own" 1 \
        "$(pane | grep -cx 'groupstat: input ended before the number of data was read')"
    check_settings
}

# After "6", one Ctrl-D hands over the 6 and a second ends the input: no third is needed.
case_ctrl_d_after_number() {
    start_shell 80 25
    type_line '$G'
    wait_for shows "Enter number of data :" || die "no first prompt"
    tmux_ send-keys -t gs -l 6
    tmux_ send-keys -t gs C-d
    sleep 0.2
    tmux_ send-keys -t gs C-d
    finish
    check "exit status" 1 "$(cat "$dir/status")"
    check "the message on a line of its own" 1 \
        "$(pane | grep -cx 'groupstat: input ended before the number of baze was read')"
}

# Observations typed for --width: a line says how to end them, Ctrl-D does, the table follows;
# at 80x26 the columns screen has the row below it for the status line.
case_classes_typed() {
    start_shell 80 26
    type_line '$G --width 10'
    wait_for shows "Ctrl-D" || die "no line on how to end the observations"
    type_line "3 5 12 5 18 30"
    tmux_ send-keys -t gs C-d
    wait_table
    check_table width_example.out "with the classes made from the data"
    check_waiting "after the observations"
    tmux_ send-keys -t gs q
    finish
    check "exit status" 0 "$(cat "$dir/status")"
}

# A hangup at a prompt with SIGHUP ignored, as under nohup: the failed read ends the run
# with a message and status 1.
case_hangup_at_prompt() {
    tmux_ new-session -d -s gs -x 80 -y 25 \
        "bash -c \"trap '' HUP; '$dir/groupstat' 2>'$dir/err'; echo \\\$? >'$dir/status'\""
    wait_for shows "Enter number of data :" || die "no first prompt"
    tmux_ kill-server
    wait_for file_written status || die "no exit status after the hangup"
    check "exit status after the hangup" 1 "$(cat "$dir/status")"
    check "the message" "groupstat: cannot read standard input: Input/output error" "$(cat "$dir/err")"
}

# Output redirected: the dialogue shows on the terminal, the file gets the plain screen.
case_output_redirected() {
    start_shell 80 25
    type_line '$G >$D/out.txt'
    type_sample
    finish
    check "exit status" 0 "$(cat "$dir/status")"
    diff -u --label expected --label out.txt "$cases/sample.out" "$dir/out.txt" || fail=1
    for text in "Baze 1) Enter End : 19" "No Baze Found for 30" "groupstat: 1 observation lies in no class: 30"; do
        check "the pane shows '$text'" 1 "$(pane | grep -cxF -- "$text")"
    done
    check "no table on the pane" 0 "$(pane | grep -c 'Xbar=')"
}

# A terminal that cannot place the cursor (TERM=dumb, or no TERM): the dialogue as typed,
# then the plain 25 lines of the screen, and the program ends without waiting for a key.
case_term_dumb() { term_plain 'TERM=dumb'; }
case_term_unset() { term_plain '-u TERM'; }
term_plain() {  # term_plain ENV-ARGUMENT
    local term=$1
    {
        start_shell 80 40
        type_line "env $term \$G; echo exited-\$?"
        type_sample
        wait_for shows "exited-0" || die "the program waited with $term"
        scrollback | sed 's/ *$//' >"$dir/all"
        check "no escape sequence with $term" 0 "$(grep -c $'\x1b' "$dir/all")"
        scrollback | grep -A26 -xF 'Enter 6 Data : 3 5 12 5 18 30' | tail -n 25 | sed 's/ *$//' >"$dir/screen"
        diff -u --label expected --label "screen with $term" "$cases/sample.out" "$dir/screen" || fail=1
    }
}

# Standard input from a file, output the terminal: the table is drawn at 120x40 exactly as
# at 80x25, wrapping at column 80, and the key is read from the terminal.
case_wide_terminal() {
    start_shell 120 40
    type_line '$G <$C/nine_classes.in'
    wait_table
    check_table nine_classes.out "at 120x40"
    check "nothing right of column 80" "" "$(pane | head -n 25 | cut -c81- | tr -d ' \n')"
    check_waiting "with the input from a file"
    tmux_ send-keys -t gs x
    finish
    check "exit status" 0 "$(cat "$dir/status")"
}

# Smaller than 80x25: every row as a plain line, kept in order in the scrollback.
small_terminal() {  # small_terminal COLUMNS ROWS
    start_shell "$1" "$2"
    type_line '$G <$C/sample.in'
    wait_for shows "needs a terminal of 80x25" || die "no message about the size"
    sleep 0.3
    check_in_order "$cases/sample.out" "at $1x$2"
    check_waiting "at $1x$2"
    tmux_ send-keys -t gs q
    finish
    check "exit status" 0 "$(cat "$dir/status")"
    check_settings
}
case_small_80x24() { small_terminal 80 24; }
case_small_60x20() { small_terminal 60 20; }

# A resize while the key is awaited draws the table again for the new size.
case_resize() {
    start_shell 80 25
    type_line '$G <$C/sample.in'
    wait_table
    tmux_ resize-window -t gs -x 100 -y 30
    sleep 0.5
    check_table sample.out "after growing to 100x30"
    tmux_ resize-window -t gs -x 80 -y 24
    wait_for shows "needs a terminal of 80x25" || die "no redraw as plain lines at 80x24"
    check_in_order "$cases/sample.out" "after shrinking to 80x24"
    check_waiting "after the resizes"
    tmux_ send-keys -t gs q
    finish
    check "exit status" 0 "$(cat "$dir/status")"
}

# Every signal that ends the program by default restores the terminal and leaves the cursor
# on a fresh line, under a shell that does not mend the settings itself.
case_exit_signals() {
    start_shell 80 25
    local sig
    for sig in ${SIGS:-USR1 USR2 ALRM PIPE XCPU XFSZ VTALRM PROF}; do
        rm -f "$dir/status" "$dir/in" "$dir/after"
        type_line "clear; sh -c 'stty -g >\$D/in; \"\$G\" <\$C/sample.in; echo \$? >\$D/status; stty -g >\$D/after'"
        wait_table
        kill -"$sig" "$(gs_pid)"
        wait_for file_written after || die "SIG$sig: the run did not end"
        check "SIG$sig: exit status" "$((128 + $(kill -l "$sig")))" "$(cat "$dir/status")"
        check "SIG$sig: terminal settings restored" "$(cat "$dir/in")" "$(cat "$dir/after")"
        check "SIG$sig: nothing glued to the summary" 0 "$(pane | grep -c 'CU=0.48.')"
    done
}

# With no controlling terminal to read the key from, the program says so and ends as
# after the key.
case_no_controlling_terminal() {
    start_shell 80 25
    type_line 'setsid -w $G <$C/sample.in 2>$D/err'
    finish
    check "exit status" 0 "$(cat "$dir/status")"
    check "the message" "groupstat: 1 observation lies in no class: 30" "$(sed -n 2p "$dir/err")"
    check "the message" "groupstat: no terminal to read the key from" "$(head -n 1 "$dir/err")"
}

# The hint to end typed observations with Ctrl-D is for observations typed at the terminal
# only: not when they come from a file, whether through standard input or as FILE.
ctrl_d_hint_absent() {  # ctrl_d_hint_absent ARGUMENTS WHEN
    start_shell 80 25
    type_line "\$G -w 10 $1 2>\$D/err"
    wait_table
    tmux_ send-keys -t gs q
    finish
    check "exit status $2" 0 "$(cat "$dir/status")"
    check "no hint $2" 0 "$(grep -c 'Ctrl-D' "$dir/err")"
}
case_ctrl_d_hint_stdin_file() { ctrl_d_hint_absent '<$C/observations.txt' "with standard input from a file"; }
case_ctrl_d_hint_file_operand() { ctrl_d_hint_absent '$C/observations.txt' "with FILE read at a terminal"; }

# Observations ended by Ctrl-D with no line break: what follows starts on a line of its own.
type_data_then_ctrl_d() {  # type_data_then_ctrl_d OBSERVATIONS
    type_dialogue_to_data
    tmux_ send-keys -t gs -l "$1"
    tmux_ send-keys -t gs C-d  # hands over the line, without its end
    sleep 0.2
    tmux_ send-keys -t gs C-d  # ends the input, and with it the last number
}
case_export_after_typing() {
    start_shell 80 25
    type_line '$G --csv'
    type_data_then_ctrl_d "3 5 12 5 18 19"
    finish
    check "exit status" 0 "$(cat "$dir/status")"
    check "the export's first line on a line of its own" 1 "$(pane | grep -cx 'baze,from,to,xi,fi,gi,si')"
    check "the typed observations kept on their line" 1 "$(pane | grep -cx "Enter 6 Data : 3 5 12 5 18 19")"
}
case_unfiled_after_ctrl_d() {
    start_shell 80 25
    type_line '$G --csv'
    type_data_then_ctrl_d "3 5 12 5 18 30"
    finish
    check "the typed observations kept on their line" 1 "$(pane | grep -cx "Enter 6 Data : 3 5 12 5 18 30")"
    check "the message on the unfiled observation on a line of its own" 1 "$(pane | grep -cx "No Baze Found for 30")"
}

# Standard error redirected: a signal at the key wait still leaves the cursor below the table.
case_signal_with_stderr_redirected() {
    start_shell 80 25
    type_line '$G <$C/sample.in 2>$D/err'
    wait_table
    kill -TERM "$(gs_pid)"
    finish
    check "exit status after SIGTERM" 143 "$(cat "$dir/status")"
    check "the shell's report on a line of its own" 1 "$(scrollback | grep -c '^Terminated')"
    check "nothing glued to the summary" 0 "$(scrollback | grep -c 'CU=0.48.')"
}

# Under a shell that does not mend the terminal (dash), every Ctrl-Z gives the settings
# back, the second after fg too.
case_second_ctrl_z() {
    tmux_ new-session -d -s gs -x 80 -y 25 "env G='$dir/groupstat' D='$dir' C='$cases' PS1='\$ ' dash -i"
    wait_for prompt_back || die "no shell prompt"
    type_line 'stty -g >$D/before'
    wait_for file_written before || die "the shell did not run a command"
    type_line 'clear; $G <$C/sample.in'
    wait_table
    local round
    for round in 1 2; do
        tmux_ send-keys -t gs C-z
        wait_for prompt_back || die "Ctrl-Z $round did not stop the program"
        rm -f "$dir/after"
        type_line 'stty -g >$D/after'
        wait_for file_written after || die "no settings after Ctrl-Z $round"
        check "settings after Ctrl-Z $round" "$(cat "$dir/before")" "$(cat "$dir/after")"
        type_line 'fg'
        wait_table
        check_waiting "after fg $round"
    done
    tmux_ send-keys -t gs q
    wait_for prompt_back || die "the key did not end the run"
}

# Grown from 80x24 (plain lines) to 80x25 (the drawn table) at the key wait: the cursor is
# put below the table as drawn now.
case_resize_then_sigterm() {
    start_shell 80 24
    type_line '$G <$C/sample.in'
    wait_for shows "needs a terminal of 80x25" || die "no message about the size"
    sleep 0.3
    tmux_ resize-window -t gs -x 80 -y 25
    wait_for shows "^R=27" || die "no redraw at 80x25"
    sleep 0.3
    kill -TERM "$(gs_pid)"
    finish
    check "exit status after SIGTERM" 143 "$(cat "$dir/status")"
    check "the shell's report on a line of its own" 1 "$(scrollback | grep -c '^Terminated')"
    check "nothing glued to the summary" 0 "$(scrollback | grep -c 'CU=0.48.')"
}

# Only standard error is the terminal: nothing of the dialogue appears on it.
case_only_stderr_terminal() {
    start_shell 80 25
    type_line '$G <$C/sample.in >$D/out.txt'
    finish
    check "exit status" 0 "$(cat "$dir/status")"
    check "no prompt on the terminal" 0 "$(pane | grep -c 'Enter')"
    check "the note on the terminal" 1 "$(pane | grep -cx 'groupstat: 1 observation lies in no class: 30')"
}

# A bad token typed at a prompt: its message on the very next line, then the prompt again.
case_bad_token_typed() {
    start_shell 80 25
    type_line '$G'
    answer "Enter number of data :" abc
    wait_for shows "skipped 'abc'" || die "no message for the bad token"
    pane | sed '/^$/d' | grep -A1 -F 'Enter number of data : abc' >"$dir/lines"
    check "the message right below the typed line" \
        "Enter number of data : abc|groupstat: skipped 'abc': not a whole number from -32768 to 32767" \
        "$(paste -sd'|' "$dir/lines")"
    check "no blank line before the message" 1 \
        "$(pane | grep -A1 -F 'Enter number of data : abc' | grep -c '^groupstat: skipped')"
    tmux_ send-keys -t gs C-c
    finish
}

# Two numbers of classes refused at a terminal: each refusal says so, the hint of the class
# options only after the first, and the dialogue goes on.
case_refusals_typed() {
    start_shell 80 25
    type_line '$G'
    answer "Enter number of data :" 6
    answer "Enter number of baze :" 21
    wait_for shows "21 baze are more than the 20" || die "no first refusal"
    answer "Enter number of baze :" 25
    wait_for shows "25 baze are more than the 20" || die "no second refusal"
    check "the hint once" 1 "$(scrollback | grep -c 'an input of observations alone wants --classes K or --width W')"
    check "the data modes' hint not at a terminal" 0 "$(scrollback | grep -c 'read as the dialogue')"
    answer "Enter number of baze :" 2
    answer "Baze 0) Enter Start :" 0
    answer "Baze 0) Enter End :" 9
    answer "Baze 1) Enter Start :" 10
    answer "Baze 1) Enter End :" 19
    answer "Enter 6 Data :" "3 5 12 5 18 30"
    wait_table
    check_table sample.out "after two refusals"
    tmux_ send-keys -t gs q
    finish
    check "exit status" 0 "$(cat "$dir/status")"
}

# More than 20 bad tokens typed: a message and the prompt again for each of the first 20;
# past them the tokens are only counted, and each question is asked once.
case_many_bad_tokens_typed() {
    start_shell 80 25
    type_line '$G'
    answer "Enter number of data :" "$(for k in $(seq 1 25); do printf 'x%d ' "$k"; done)"
    wait_for shows "skipped 'x20'" || die "no 20th message"
    sleep 0.3
    type_line "y1 6"
    answer "Enter number of baze :" "y2 y3 2"
    wait_for at_prompt "Baze 0) Enter Start :" || die "no prompt for the first class"
    scrollback >"$dir/all"
    check "messages for the first 20 tokens" 20 "$(grep -c "^groupstat: skipped 'x" "$dir/all")"
    check "no message past them" 0 "$(grep -cE "skipped '(x2[1-5]|y[0-9])'" "$dir/all")"
    check "the first question asked again after each message" 21 "$(grep -c '^Enter number of data :' "$dir/all")"
    check "the next asked once" 1 "$(grep -c '^Enter number of baze :' "$dir/all")"
    tmux_ send-keys -t gs C-c
    finish
}

# At 80x24 the key ends the run with no blank line after the plain lines and their notes.
case_small_key_no_blank() {
    start_shell 80 24
    type_line '$G <$C/sample.in'
    wait_for shows "needs a terminal of 80x25" || die "no message about the size"
    sleep 0.3
    tmux_ send-keys -t gs q
    finish
    scrollback | grep -A2 -F 'groupstat: it is shown above as plain lines' | paste -sd'|' >"$dir/next"
    check "the note and the shell right after the table's message" \
        "groupstat: it is shown above as plain lines|groupstat: 1 observation lies in no class: 30|\$ echo \$? >\$D/status; stty -g >\$D/after" \
        "$(cat "$dir/next")"
}

# The rows layout at a terminal: drawn at 80x25, again after a resize and after Ctrl-Z and fg.
case_rows_layout() {
    start_shell 80 25
    type_line 'LC_ALL=C $G --layout rows <$C/sample.in'
    wait_for shows "CU=0.48" || die "the rows layout did not appear"
    sleep 0.3
    check_table rows_sample.out "at 80x25"
    tmux_ resize-window -t gs -x 100 -y 30
    sleep 0.5
    check_table rows_sample.out "after growing to 100x30"
    tmux_ send-keys -t gs C-z
    wait_for shows "Stopped" || die "Ctrl-Z did not stop the program"
    type_line 'fg'
    sleep 0.6
    check_table rows_sample.out "after fg"
    check_waiting "after fg"
    tmux_ send-keys -t gs q
    finish
    check "exit status" 0 "$(cat "$dir/status")"
    check_settings
}

declare -F "case_$name" >/dev/null || { echo "no terminal case '$name'"; exit 2; }
"case_$name"
[ $fail = 0 ] && echo "terminal case $name: all checks passed"
exit $fail
