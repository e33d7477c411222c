#include "dialogue/prompts.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "base/format.h"
#include "dialogue/insert.h"
#include "dialogue/record.h"

namespace groupstat {

namespace {

int16 ask(dialogue_run& run, token_reader& in, const std::string& prompt, const wanted& what)
{
    cputs(run.con, prompt);
    return read_number(run, in, prompt, what);
}

void enter_counts(dialogue_run& run, token_reader& in)
{
    int refusals = 0;
    x.alldata = ask(run, in, "Enter number of data : ", {"the number of data"});
    // The record holds max_baze classes; a larger count is asked again.
    for (;;) {
        x.nbaze = ask(run, in, "Enter number of baze : ", {"the number of baze"});
        if (x.nbaze <= max_baze)
            break;
        const bool first = refusals++ == 0;
        // refuse_number stands first so that every refusal is reported or counted; the advice
        // below follows only the first one, and only if its message was shown.
        if (!refuse_number(run, format("%d baze are more than the %d this program holds", x.nbaze, max_baze)) || !first)
            continue;
        if (console_input_is_terminal(run.con))
            report(run.con, "an input of observations alone wants --classes K or --width W");
        else
            hint_data_modes(run);
    }
}

void enter_baze(dialogue_run& run, token_reader& in)
{
    for (int16 i = 0; i < x.nbaze; ++i) {
        baze_type& b = x.baze[i];
        b.from = ask(run, in, format("Baze %d) Enter Start : ", i), {"the start of baze %d", i});
        b.to = ask(run, in, format("Baze %d) Enter End : ", i), {"the end of baze %d", i});
        // insert appends at ndata, so this must be zero before any observation is filed.
        b.ndata = 0;
        cputs(run.con, "\n");
    }
}

void enter_data(dialogue_run& run, token_reader& in)
{
    const std::string prompt = format("Enter %d Data : ", x.alldata);
    cputs(run.con, prompt);
    x.sum = 0;
    // The observations already read are taken a batch at a time, each read on its own
    // only where the batch stops.
    int16 batch[256];
    for (int k = 0; k < x.alldata;) {
        // Capping at alldata - k leaves input after the last observation untaken. With 300 wanted,
        // the batches ask for at most 256, then 44.
        const int n = take_short_numbers(in, batch, std::min<int>(std::size(batch), x.alldata - k));
        for (int j = 0; j < n; ++j, ++k)
            take_observation(run, k, batch[j]);
        // Only an empty batch falls back to read_number, which can refill the block, skip a bad
        // token or throw at the end of input.
        if (k < x.alldata && n == 0) {
            take_observation(run, k, read_number(run, in, prompt, {"observation %d of %d", k + 1, x.alldata}));
            ++k;
        }
    }
}

}  // namespace

void hint_data_modes(dialogue_run& run)
{
    if (console_input_is_terminal(run.con) || run.hinted)
        return;
    report(run.con, data_modes_hint);
    run.hinted = true;
}

std::optional<run_error> enter_dialogue(dialogue_run& run, token_reader& in)
{
    try {
        enter_counts(run, in);
        enter_baze(run, in);
        enter_data(run, in);
    } catch (const input_ended& ended) {
        // Tokens skipped, then too few numbers: decimals, most likely, meant for the data
        // modes. The hint follows the message, as it follows the notes of a run that ends.
        if (run.skipped.tokens && !console_input_is_terminal(run.con) && !run.hinted) {
            run.hinted = true;
            return run_error{ended.message + "\n" + data_modes_hint, 1};
        }
        return run_error{ended.message, 1};
    }
    report_skipped_more(run);
    return std::nullopt;
}

}  // namespace groupstat
