/*
 * Carries one run over plain observations from reading to exit status. The stream is read in
 * batches into a collector, which becomes the table; the figures are then computed, one form is
 * written, and the picture and the notes follow. Input or options that cannot be used are reported
 * at once and end the run by throwing run_stopped with the status, while output that fails comes
 * back as a returned 1. The notes come after the result, so they never mix with it.
 */
#include "entry/data_run.h"

#include <cmath>
#include <istream>
#include <string>
#include <vector>

#include "console/console.h"
#include "base/format.h"
#include "console/keyboard.h"
#include "dialogue/notes.h"
#include "data/parallel_reading.h"
#include "output/picture.h"
#include "output/data_export.h"
#include "output/data_screen.h"
#include "output/data_sheet.h"
#include "output/rows_screen.h"
#include "data/class_rules.h"
#include "data/data_figures.h"

namespace groupstat {

namespace {

constexpr int screen_classes = 20;

std::string plural(std::uint64_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Fills the collector from the stream and turns it into a table, returning the reader's counts
// through the last parameter. It works on a copy of the plan, which must be complete before the
// collector is made from it.
data_table read_table(const run_options& options, std::istream& in, reading_counts& counts)
{
    class_plan plan = options.plan;
    if (options.output == table_format::screen)
        plan.most_classes = screen_classes;
    plan.list_largest = options.output == table_format::screen;
    // A negative number of decimals means that no unit holds, and both this check and the one per
    // observation are then passed over.
    if (plan.unit_decimals >= 0) {
        // Takes the most decimals among the width, if the plan has one, and the breaks. With a
        // unit of 0.1, which is 1 decimal, a width of 0.25 has scale 2, and 2 > 1 stops the run
        // with status 2 before anything is read.
        const int finest = std::max(plan.kind == plan_kind::width ? plan.width.scale : 0, [&] {
            int s = 0;
            for (const decimal& b : plan.breaks)
                s = std::max(s, b.scale);
            return s;
        }());
        if (finest > plan.unit_decimals) {
            report("--width and --breaks cannot have more decimals than --unit allows");
            throw run_stopped{2};
        }
    }
    data_collector collector = make_collector(plan);
    reading_options reading = options.reading;
    reading.input_name = options.input_name;
    // Takes one batch from the reader. The whole batch is checked against the unit before any of
    // it is collected, so a batch with a value too fine adds nothing. The lambda holds the plan,
    // the collector and the options by reference, so it must not outlive this function.
    const observations_sink take = [&](std::span<const observation> batch) -> std::optional<run_error> {
        if (plan.unit_decimals >= 0) {
            for (const observation& o : batch) {
                // With a unit of 0.1, a value of 1.25 has scale 2 against 1 and is refused with
                // its line number, while 1.2 or 1 passes.
                if (o.value.scale > plan.unit_decimals) {
                    return run_error{
                        options.input_name + " line " + std::to_string(o.line) + ": " +
                            fixed_text(o.value.value, o.value.scale) + " has more decimals than the unit " +
                            fixed_text(std::pow(10.0, -plan.unit_decimals), plan.unit_decimals) + " allows",
                        1};
                }
            }
        }
        collect_all(collector, batch);
        return std::nullopt;
    };
    const reading_sinks sinks{take, [](std::string_view message) { report(message); }};
    // The observations alone from a file or a pipe: with helpers where there are any.
    const unsigned threads = reading_threads();
    // The parallel reader is taken only when the options read bare tokens, more than one thread is
    // to be had and the input is no terminal. It is given the collector and the unit's decimals
    // directly besides the sinks; the plain reader reaches the collector through the sink alone.
    const outcome<reading_counts> read =
        reads_tokens(reading) && threads > 1 && !console_input_is_terminal()
            ? read_in_parallel(in, reading, collector, plan.unit_decimals, sinks, threads)
            : read_data(in, reading, sinks);
    if (!read.ok()) {
        report(read.error().message);
        throw run_stopped{read.error().status};
    }
    counts = read.value();
    // Nothing was collected, so no table can be made. Values that all fell outside the breaks get
    // a message of their own, and the skipped missing values are told here because the throw
    // passes by the usual notes.
    if (collector.n == 0) {
        report(collector.outside > 0 ? options.input_name + " holds no observation between the breaks"
                                     : options.input_name + " holds no observations");
        if (counts.missing > 0)
            report(plural(counts.missing, "missing value", "missing values") + " skipped");
        throw run_stopped{1};
    }
    data_table t = finish_collecting(collector);
    // The collector never sees missing or bad values, so their counts come over from the reader
    // for the notes.
    t.missing = counts.missing;
    t.bad = counts.bad;
    return t;
}

void note_undefined(const data_table& t)
{
    // The single observation is tested first, as it leaves CU undefined too and would otherwise be
    // put down to the mean.
    if (t.n == 1)
        report("S2, S and CU are undefined for a single observation");
    else if (std::isnan(t.cu))
        report("CU is undefined for a mean of 0");
}

void note_data(const data_table& t, const run_options& options)
{
    if (t.missing > 0)
        report(plural(t.missing, "missing value", "missing values") + " skipped");
    if (t.bad > 0)
        report(plural(t.bad, "value that is not a number", "values that are not numbers") + " skipped");
    if (t.outside > 0) {
        std::string text = plural(t.outside, "observation lies", "observations lie") + " outside the breaks:";
        for (double v : t.outside_first)
            text += ' ' + double_text(v);
        if (t.outside > t.outside_first.size())
            text += " ...";
        report_wrapped(text);
    }
    if (t.rule_k > screen_classes && options.output == table_format::screen && options.plan.kind == plan_kind::rule)
        report(std::string("--classes ") + rule_name(t.rule) + " gives " + std::to_string(t.rule_k) +
               " classes; the screen shows at most 20 (--tsv takes them all)");
    note_undefined(t);
}

}  // namespace

int data_run(const run_options& options, std::istream& in)
{
    if (console_input_is_terminal())
        report("type the observations, then Ctrl-D at the start of a line to end them");
    reading_counts counts;
    data_table t = read_table(options, in, counts);
    // Tested before the figures are computed and before anything is drawn: 20 classes still go to
    // the screen, 21 end the run with status 2. The export forms have no such bound here.
    if (options.output == table_format::screen && t.classes.size() > screen_classes) {
        report(std::to_string(t.classes.size()) + " classes are more than the screen's " +
               std::to_string(screen_classes) + "; --tsv gives the complete table and --svg its picture");
        throw run_stopped{2};
    }
    compute_data_figures(t);
    // An asked-for layout is taken as it is; only the automatic one measures whether the columns
    // fit and falls back to rows when they do not.
    const bool rows =
        options.layout == screen_layout::rows || (options.layout == screen_layout::automatic && !columns_fit(t));
    if (options.output == table_format::screen) {
        end_dialogue();
        if (rows)
            print_data_rows(t, utf8_locale());
        else
            print_data_result(t);
        show_screen();
        // Holds the drawn screen until a key comes. The screen is left before the notes are
        // reported, so they are not written over the table.
        getch();
        leave_screen();
    } else if (options.output == table_format::sheet) {
        console_fresh_line();
        end_dialogue();
        write_output(sheet_text(data_sheet(t, options.plan, options.input_name), utf8_locale()));
    } else {
        console_fresh_line();
        end_dialogue();
        // The two flags switch the blocks separately: the classes are written unless only the
        // summary is wanted, and the summary unless only the classes are, so asking for both sets
        // both flags.
        write_output(data_table_text(t, options.output == table_format::tsv ? '\t' : ',',
                                     options.blocks != table_blocks::summary, options.blocks != table_blocks::classes));
    }
    // Flushed before the test, since a failed write may show only when the buffer is emptied. A
    // failure returns here, so no picture is drawn and no notes are given for a result that did
    // not get out.
    output_flush();
    if (!output_ok()) {
        report("could not write to standard output");
        return 1;
    }
    // No file asked for counts as drawn. A picture that fails does not stop the notes; it only
    // turns the final status into 1.
    const bool drawn = options.svg_file.empty() || draw_data_picture(t, options.svg_file, options.input_name);
    note_data(t, options);
    // Only the column layout on the screen gets this note, which needs the class frequencies in
    // table order.
    if (options.output == table_format::screen && !rows) {
        std::vector<std::uint64_t> fi;
        fi.reserve(t.classes.size());
        for (const data_class& c : t.classes)
            fi.push_back(c.fi);
        note_screen_losses(fi);
    }
    return drawn ? 0 : 1;
}

}  // namespace groupstat
