#include "entry/run.h"

#include <algorithm>
#include <ios>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "base/limits.h"
#include "console/console.h"
#include "dialogue/arith.h"
#include "dialogue/compute.h"
#include "dialogue/prompts.h"
#include "dialogue/read_number.h"
#include "dialogue/record.h"
#include "entry/command_line.h"
#include "entry/dispatch.h"
#include "io/input_buffer.h"
#include "output/data_screen.h"
#include "runs/merge_run.h"
#include "runs/tables_run.h"

namespace groupstat {

namespace {

std::string read_failure(const run_options& options, const std::ios_base::failure& failure)
{
    return "cannot read " + input_label(options) + ": " + failure.code().message();
}

// The dialogue's questions and answers into the record, then its computations: a plain
// run ends at the first fault (arith_fault to the caller), the worked sheet goes past it.
outcome<run_result> read_dialogue_run(console& con, const run_options& options, std::istream& input)
{
    dialogue_run run(con);
    // The reader's block lives on the heap: the program also runs on a small stack.
    const auto reader = std::make_unique<token_reader>(input);
    token_reader& in = *reader;
    run_result r;
    r.kind = convention::dialogue;
    r.input_name = input_label(options);
    r.record = &x;
    try {
        if (std::optional<run_error> error = enter_dialogue(run, in))
            return *error;
        r.input_left = !con.tty.in && tokens_at_hand(in);
    } catch (const std::ios_base::failure& failure) {
        report_skipped_more(run);
        return run_error{read_failure(options, failure), 1};
    }
    r.unfiled = run.unfiled;
    // The sheet and the report are written at a fault too, with what is defined.
    const bool sheet = options.output == table_format::sheet;
    const bool held = sheet || !options.html_file.empty();
    try {
        r.figures = compute_dialogue(run, held ? fault_handling::hold : fault_handling::end_run);
    } catch (const arith_fault&) {
        hint_data_modes(run);  // before the fault report, which stays last
        throw;
    }
    if (!sheet && r.figures.first_fault != nullptr)
        hint_data_modes(run);  // held for the report alone: the run ends as a plain one does
    r.hint_due =
        !con.tty.in && !run.hinted && (run.skipped.messages > 0 || r.input_left || r.figures.first_fault != nullptr);
    return r;
}

// Not inlined: what reading keeps on the stack is gone before the outputs are written, so
// the program also runs on a small stack.
[[gnu::noinline]] outcome<run_result> read_run(console& con, const run_options& options, std::istream& input)
{
    if (!options.data_mode)
        return read_dialogue_run(con, options, input);
    return read_tables_run(con, options, input);
}

// The screen refuses, before anything is written, a table it cannot show.
std::optional<run_error> check_screen(const run_options& options, const run_result& r)
{
    if (r.kind != convention::data || options.output != table_format::screen)
        return std::nullopt;
    for (std::size_t i = 0; i < table_count(r.set); ++i) {
        const keyed_table made = table_at(r.set, i);
        const data_table* t = &made.table;
        const std::size_t classes = t->classes.size();
        if (classes > static_cast<std::size_t>(limits::screen_classes))
            return run_error{std::to_string(classes) + " classes are more than the screen's " +
                                 std::to_string(limits::screen_classes) +
                                 "; --tsv gives the complete table and --svg its picture",
                             2};
        if (options.layout == screen_layout::columns && !columns_fit(*t))
            return run_error{"--layout columns cannot show this table whole; --layout rows can", 2};
    }
    return std::nullopt;
}

// Each line of the error's message, then its status.
int stop_with(console& con, const run_error& error)
{
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = std::min(error.message.find('\n', at), error.message.size());
        report(con, std::string_view(error.message).substr(at, end - at));
        if (end == error.message.size())
            return error.status;
        at = end + 1;
    }
}

}  // namespace

int run(const run_options& options, std::istream& input, std::ostream& out, std::ostream& err, terminals tty)
{
    reset_record();
    // The screen model lives on the heap, as the input's block does.
    const auto screen = std::make_unique<console>();
    console& con = *screen;
    console_open(con, out, err, tty);
    // At a terminal the console follows the echo of what is typed, to keep messages on
    // lines of their own.
    if (auto* buffer = dynamic_cast<input_buffer*>(input.rdbuf()))
        buffer->on_echo([&con](bool ended_line) { console_echoed(con, ended_line); });
    try {
        clrscr(con);
        // A merge writes with the options its states were made with.
        run_options merged;
        const outcome<run_result> result =
            options.merge ? read_merge_run(con, options, options_of_words, merged) : read_run(con, options, input);
        const run_options& used = options.merge ? merged : options;
        if (!result.ok())
            return stop_with(con, result.error());
        if (std::optional<run_error> refused = check_screen(used, result.value()))
            return stop_with(con, *refused);
        return dispatch(con, used, result.value());
    } catch (const arith_fault& fault) {
        report_fault(con, fault.kind);
        return 3;
    }
}

}  // namespace groupstat
