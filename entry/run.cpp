#include "entry/run.h"

#include <ios>
#include <istream>
#include <ostream>
#include <string>

#include "console/console.h"
#include "dialogue/arith.h"
#include "dialogue/compute.h"
#include "dialogue/prompts.h"
#include "dialogue/read_number.h"
#include "dialogue/record.h"
#include "entry/data_run.h"
#include "entry/dispatch.h"
#include "io/input_buffer.h"

namespace groupstat {

namespace {

std::string read_failure(const run_options& options, const std::ios_base::failure& failure)
{
    return "cannot read " + options.input_name + ": " + failure.code().message();
}

// The dialogue's questions and answers into the record, then its computations: a plain
// run ends at the first fault (arith_fault to the caller), the worked sheet goes past it.
outcome<run_result> read_dialogue_run(console& con, const run_options& options, std::istream& input)
{
    dialogue_run run(con);
    token_reader in(input);
    run_result r;
    r.kind = convention::dialogue;
    r.input_name = options.input_name;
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
    const bool sheet = options.output == table_format::sheet;
    try {
        r.figures = compute_dialogue(run, sheet ? fault_handling::hold : fault_handling::end_run);
    } catch (const arith_fault&) {
        hint_data_modes(run);  // before the fault report, which stays last
        throw;
    }
    r.hint_due =
        !con.tty.in && !run.hinted && (run.skipped.messages > 0 || r.input_left || r.figures.first_fault != nullptr);
    return r;
}

outcome<run_result> read_run(console& con, const run_options& options, std::istream& input)
{
    if (!options.data_mode)
        return read_dialogue_run(con, options, input);
    try {
        return read_data_run(con, options, input);
    } catch (const std::ios_base::failure& failure) {
        return run_error{read_failure(options, failure), 1};
    }
}

}  // namespace

int run(const run_options& options, std::istream& input, std::ostream& out, std::ostream& err, terminals tty)
{
    reset_record();
    console con;
    console_open(con, out, err, tty);
    // At a terminal the console follows the echo of what is typed, to keep messages on
    // lines of their own.
    if (auto* buffer = dynamic_cast<input_buffer*>(input.rdbuf()))
        buffer->on_echo([&con](bool ended_line) { console_echoed(con, ended_line); });
    try {
        clrscr(con);
        const outcome<run_result> result = read_run(con, options, input);
        if (!result.ok()) {
            report(con, result.error().message);
            return result.error().status;
        }
        return dispatch(con, options, result.value());
    } catch (const run_stopped& stop) {
        return stop.status;
    } catch (const arith_fault& fault) {
        report_fault(con, fault.kind);
        return 3;
    }
}

}  // namespace groupstat
