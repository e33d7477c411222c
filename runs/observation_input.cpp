/*
 * Brings one input's observations into a collector and words the errors met on the way. plan_for
 * settles the plan from the options, collect_input picks one of three readers for the input, and
 * the counts of what was skipped come back for with_counts to put on the finished table. Where a
 * unit is fixed, the sinks here call finer_than_unit before they gather a value, and its error
 * ends the reading.
 */
#include "runs/observation_input.h"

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
#include "data/reading/parallel_records.h"
#include "data/tables/table_gathering.h"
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
    // A state carries the count per value while it holds them, their sums after that.
    plan.raw = !options.no_raw;
    plan.raw_read_again = options.partial || options.merge;
    // A negative unit_decimals means that no unit was fixed, so there is nothing to check.
    if (plan.unit_decimals < 0)
        return plan;
    // The width's scale counts only in a width plan, while breaks are looked at whatever the kind.
    // A width of 0.25 has scale 2, so with unit_decimals at 1 it is refused.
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
        text.resize(limits::shown_token);
        text += "...";
    }
    return text;
}

}  // namespace

std::optional<run_error> finer_than_unit(const std::string& input, std::uint64_t line, int field, const decimal& value,
                                         int unit_decimals)
{
    if (unit_decimals < 0 || value.scale <= unit_decimals)
        return std::nullopt;
    return run_error{input + ":" + std::to_string(line) + ": " +
                         (field > 0 ? "field " + std::to_string(field) + ": " : "") +
                         shown_number(fixed_text(value.value, value.scale)) + " has more decimals than --unit " +
                         fixed_text(std::pow(10.0, -unit_decimals), unit_decimals),
                     1};
}

namespace {

// One field of each line read with helpers: as records of that one value field, gathered
// into the one group of a gathering in the collector's plan, which then is the collector.
outcome<reading_counts> collect_field(const run_options& options, std::istream& in, data_collector& collector,
                                      const message_sink& note, unsigned threads)
{
    const reading_options& reading = options.reading;
    const record_layout layout{options.fields, {}, std::nullopt, false};
    resolved_layout resolved;
    table_gathering g = start_gathering(collector.plan, 1);
    const int unit_decimals = collector.plan.unit_decimals;
    // The inner function keeps a reference to the gathering it was made for, so that gathering
    // must outlive it. The value is checked before gather runs, so a refused one is not counted;
    // records whose value is no number skip the check but are still gathered, and missing and bad
    // are later read from the group.
    const sink_maker make_sink = [&](table_gathering& target) -> record_sink {
        return [&](const record& r) -> std::optional<run_error> {
            if (r.values[0].state == value_state::number)
                if (std::optional<run_error> error = finer_than_unit(reading.input_name, r.line, resolved.values[0],
                                                                     r.values[0].value, unit_decimals))
                    return error;
            (void)gather(target, {}, r);  // each record counts once, far within what a table takes
            return std::nullopt;
        };
    };
    const outcome<record_counts> read = read_records_in_parallel(in, reading, layout, resolved, g, make_sink, note,
                                                                 threads, [] { return std::optional<run_error>{}; });
    if (!read.ok())
        return read.error();
    reading_counts counts;
    counts.blank_lines = read.value().blank_lines;
    counts.comment_lines = read.value().comment_lines;
    // With no group made, the collector stays as it came and missing and bad keep their initial
    // values. Otherwise the move replaces all that the collector held, so it must not come in with
    // observations still wanted.
    if (!g.groups.empty()) {
        collector = std::move(g.groups[0].by_field[0]);
        counts.missing = g.groups[0].missing[0];
        counts.bad = g.groups[0].bad[0];
    }
    return counts;
}

}  // namespace

outcome<reading_counts> collect_input(console& con, const run_options& options, std::istream& in,
                                      data_collector& collector, const message_sink& note)
{
    const int unit_decimals = collector.plan.unit_decimals;
    const reading_options& reading = options.reading;
    int field = 0;  // the field read, once the reading knows it; messages name it as the records' do
    // The whole batch is checked before collect_all sees it, so one value that is too fine keeps
    // its entire batch out.
    const observations_sink take = [&](std::span<const observation> batch) -> std::optional<run_error> {
        for (const observation& o : batch)
            if (std::optional<run_error> error =
                    finer_than_unit(options.reading.input_name, o.line, field, o.value, unit_decimals))
                return error;
        collect_all(collector, batch);
        return std::nullopt;
    };
    // The reader gets the address of the same `field` that `take` reads, so a number set there
    // shows up in the error.
    const reading_sinks sinks{
        take, note ? note : message_sink([&con](std::string_view message) { report(con, message); }), &field};
    const outcome<unsigned> threads = reading_threads();
    if (!threads.ok())
        return threads.error();
    // One thread reads plain blocks the fast way too, with no helper beside it.
    if (reads_tokens(reading) && !console_input_is_terminal(con))
        return read_in_parallel(in, reading, collector, unit_decimals, sinks,
                                threads.value() > 1 ? threads.value() : 0);
    // Comes after the token reader, which takes its inputs at any thread count. A terminal or a
    // single thread goes on to read_data. collect_field gets only the note sink, since the sinks
    // it makes check the unit themselves.
    if (threads.value() > 1 && !console_input_is_terminal(con))
        return collect_field(options, in, collector, sinks.note, threads.value());
    return read_data(in, reading, sinks);
}

run_error no_observations(const std::string& input, std::uint64_t outside, std::uint64_t missing)
{
    std::string message = input + (outside > 0 ? " holds no observation between the breaks" : " holds no observations");
    if (missing > 0)
        message += "\n" + plural(missing, "missing value", "missing values") + " skipped";
    return run_error{message, 1};
}

// An error passes through untouched; the counts of blank and comment lines are not carried over.
outcome<data_table> with_counts(outcome<data_table> finished, const reading_counts& c)
{
    if (finished.ok()) {
        finished.value().missing = c.missing;
        finished.value().bad = c.bad;
    }
    return finished;
}

}  // namespace groupstat
