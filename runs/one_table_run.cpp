/*
 * Makes one data table from one input, from the options to the run's result. read_data_run calls
 * read_table, which settles the plan and then either hands the file to read_again_and_again or
 * goes through read_once, where a collector is filled and finished into the table. In read_once
 * the counts of skipped values travel beside the collector and are put on the table last. Errors
 * come back as outcomes, and the first one ends the run.
 */
#include "runs/one_table_run.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <optional>
#include <string>

#include "base/format.h"
#include "base/limits.h"
#include "console/console.h"
#include "data/again/second_reading.h"
#include "data/classes/class_rules.h"
#include "data/collecting/table_figures.h"
#include "data/reading/parallel_observations.h"
#include "io/file_blocks.h"
#include "output/sheet_numbers.h"
#include "runs/reading_again.h"

namespace groupstat {

outcome<class_plan> plan_for(const run_options& options)
{
    class_plan plan = options.plan;
    if (options.output == table_format::screen)
        plan.most_classes = limits::screen_classes;
    plan.list_largest = options.output == table_format::screen;
    if (plan.unit_decimals < 0)
        return plan;
    // Breaks of 0, 2.5 and 10 have 1 as their largest scale, so they are refused where
    // unit_decimals is 0 and pass where it is 1.
    int finest = plan.kind == plan_kind::width ? plan.width.scale : 0;
    for (const decimal& b : plan.breaks)
        finest = std::max(finest, b.scale);
    if (finest > plan.unit_decimals)
        return run_error{"--width and --breaks cannot have more decimals than --unit allows", 2};
    return plan;
}

namespace {

// A value as a message shows it, cut where it would be longer than a token.
std::string shown_number(std::string text)
{
    if (text.size() > limits::shown_token) {
        // The dots come on top of the limit, so a cut text is three characters longer than
        // limits::shown_token.
        text.resize(limits::shown_token);
        text += "...";
    }
    return text;
}

// An observation with more decimals than --unit allows stops the reading.
std::optional<run_error> finer_than_unit(const run_options& options, int unit_decimals, const observation& o)
{
    // The scale decides, not the size of the value: at unit_decimals 2, a scale of 2 passes, while
    // 0.125, of scale 3, stops the reading with a message that ends in "--unit 0.01".
    if (unit_decimals < 0 || o.value.scale <= unit_decimals)
        return std::nullopt;
    return run_error{options.reading.input_name + ":" + std::to_string(o.line) + ": " +
                         shown_number(fixed_text(o.value.value, o.value.scale)) + " has more decimals than --unit " +
                         fixed_text(std::pow(10.0, -unit_decimals), unit_decimals),
                     1};
}

}  // namespace

outcome<reading_counts> collect_input(console& con, const run_options& options, std::istream& in,
                                      data_collector& collector, const message_sink& note)
{
    const int unit_decimals = collector.plan.unit_decimals;
    const reading_options& reading = options.reading;
    // Checks the batch in full, then collects it, because an error halfway through a single pass
    // would leave part of the batch in the collector.
    const observations_sink take = [&](std::span<const observation> batch) -> std::optional<run_error> {
        for (const observation& o : batch)
            if (std::optional<run_error> error = finer_than_unit(options, unit_decimals, o))
                return error;
        collect_all(collector, batch);
        return std::nullopt;
    };
    const reading_sinks sinks{take,
                              note ? note : message_sink([&con](std::string_view message) { report(con, message); })};
    // Settled before any observation is read, so a failure here costs no input. A count of one is
    // handed to read_in_parallel as 0; a terminal, or input that reads_tokens turns down, goes to
    // read_data.
    const outcome<unsigned> threads = reading_threads();
    if (!threads.ok())
        return threads.error();
    // One thread reads plain blocks the fast way too, with no helper beside it.
    if (reads_tokens(reading) && !console_input_is_terminal(con))
        return read_in_parallel(in, reading, collector, unit_decimals, sinks,
                                threads.value() > 1 ? threads.value() : 0);
    return read_data(in, reading, sinks);
}

run_error no_observations(const run_options& options, const data_collector& collector, const reading_counts& c)
{
    // Where values fell outside the breaks the input did hold numbers, so the message says so. Two
    // missing values add a second line, "2 missing values skipped".
    std::string message = collector.outside > 0 ? options.input_name + " holds no observation between the breaks"
                                                : options.input_name + " holds no observations";
    if (c.missing > 0)
        message += "\n" + plural(c.missing, "missing value", "missing values") + " skipped";
    return run_error{message, 1};
}

outcome<data_table> with_counts(outcome<data_table> finished, const reading_counts& c)
{
    if (finished.ok()) {
        finished.value().missing = c.missing;
        finished.value().bad = c.bad;
    }
    return finished;
}

namespace {

outcome<data_table> read_once(console& con, const run_options& options, std::istream& in, const class_plan& plan)
{
    data_collector collector = make_collector(plan);
    const outcome<reading_counts> counts = collect_input(con, options, in, collector);
    if (!counts.ok())
        return counts.error();
    // Checked before finishing, so finish_collecting is not asked for a table of no observations;
    // the missing count goes into the error, as there is no table to carry it.
    if (collector.n == 0)
        return no_observations(options, collector, counts.value());
    return with_counts(finish_collecting(collector), counts.value());
}

outcome<data_table> read_table(console& con, const run_options& options, std::istream& in)
{
    const outcome<class_plan> plan = plan_for(options);
    if (!plan.ok())
        return plan.error();
    // A regular file is read again rather than keeping its values.
    if (reads_again(plan.value()) && !console_input_is_terminal(con))
        if (const std::optional<file_origin> origin = origin_of(in))
            return read_again_and_again(con, options, in, *origin, plan.value());
    // Reached when the plan needs no second reading, when the input is a terminal, or when
    // origin_of gives no origin to start again from.
    return read_once(con, options, in, plan.value());
}

std::string decimal_text(const decimal& v) { return v.exact ? exact_text(v.mantissa, v.scale) : double_text(v.value); }

}  // namespace

std::string classes_made(const data_table& t, const class_plan& plan)
{
    switch (plan.kind) {
    case plan_kind::width:
        return "--width " + decimal_text(plan.width);
    case plan_kind::count:
    case plan_kind::rule: {
        // Needs at least one class, as front() on none is undefined. Only this first class is
        // measured, and its width stands for them all: bounds of 20 and 44 make 25 units, or 2.5
        // with one decimal.
        const data_class& first = t.classes.front();
        const long double units = first.upper_units - first.lower_units + 1;
        // Exact where 64 bits hold the units, else as the double it is nearest.
        const std::string width = units < 0x1p62L ? exact_text(static_cast<int128>(units), t.decimals)
                                                  : double_text(static_cast<double>(units / power_of_ten(t.decimals)));
        const std::string asked = plan.kind == plan_kind::rule
                                      ? std::string(rule_name(t.rule)) + " asked " + std::to_string(t.rule_k)
                                      : std::to_string(t.rule_k) + " asked";
        return plural(t.classes.size(), "class", "classes") + " of width " + width + "; " + asked;
    }
    case plan_kind::breaks: {
        std::string text = "--breaks ";
        for (std::size_t i = 0; i < plan.breaks.size(); ++i)
            text += (i == 0 ? "" : ",") + decimal_text(plan.breaks[i]);
        return text;
    }
    }
    return "";
}

outcome<run_result> read_data_run(console& con, const run_options& options, std::istream& in)
{
    if (console_input_is_terminal(con))
        report(con, "type the observations, then Ctrl-D at the start of a line to end them");
    outcome<data_table> table = read_table(con, options, in);
    if (!table.ok())
        return table.error();
    run_result r;
    r.kind = convention::data;
    r.input_name = options.input_name;
    r.table = std::move(table.value());
    compute_data_figures(r.table);
    // options.plan serves as well as the settled plan, since plan_for changes only most_classes
    // and list_largest, which this text does not use.
    r.classes_made = classes_made(r.table, options.plan);
    return r;
}

}  // namespace groupstat
