#include "entry/data_run.h"

#include <cmath>
#include <istream>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/limits.h"
#include "console/console.h"
#include "data/class_rules.h"
#include "data/data_figures.h"
#include "data/parallel_reading.h"
#include "output/sheet_numbers.h"

namespace groupstat {

namespace {

constexpr int screen_classes = limits::screen_classes;

std::string plural(std::uint64_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

data_table read_table(console& con, const run_options& options, std::istream& in, reading_counts& counts)
{
    class_plan plan = options.plan;
    if (options.output == table_format::screen)
        plan.most_classes = screen_classes;
    plan.list_largest = options.output == table_format::screen;
    if (plan.unit_decimals >= 0) {
        const int finest = std::max(plan.kind == plan_kind::width ? plan.width.scale : 0, [&] {
            int s = 0;
            for (const decimal& b : plan.breaks)
                s = std::max(s, b.scale);
            return s;
        }());
        if (finest > plan.unit_decimals) {
            report(con, "--width and --breaks cannot have more decimals than --unit allows");
            throw run_stopped{2};
        }
    }
    data_collector collector = make_collector(plan);
    reading_options reading = options.reading;
    reading.input_name = options.input_name;
    const observations_sink take = [&](std::span<const observation> batch) {
        if (plan.unit_decimals >= 0) {
            for (const observation& o : batch) {
                if (o.value.scale > plan.unit_decimals) {
                    report(con, options.input_name + " line " + std::to_string(o.line) + ": " +
                                    fixed_text(o.value.value, o.value.scale) + " has more decimals than the unit " +
                                    fixed_text(std::pow(10.0, -plan.unit_decimals), plan.unit_decimals) + " allows");
                    throw run_stopped{1};
                }
            }
        }
        collect_all(collector, batch);
    };
    // The observations alone from a file or a pipe: with helpers where there are any.
    const bool tokens = reading.field == 0 && reading.field_name.empty() && reading.delimiter == 0 && !reading.header;
    const unsigned threads = reading_threads();
    if (tokens && threads > 1 && !console_input_is_terminal(con))
        counts = read_in_parallel(in, reading, collector, plan.unit_decimals, take, threads);
    else
        counts = read_data(in, reading, take);
    if (collector.n == 0) {
        report(con, collector.outside > 0 ? options.input_name + " holds no observation between the breaks"
                                          : options.input_name + " holds no observations");
        if (counts.missing > 0)
            report(con, plural(counts.missing, "missing value", "missing values") + " skipped");
        throw run_stopped{1};
    }
    outcome<data_table> finished = finish_collecting(collector);
    if (!finished.ok()) {
        report(finished.error().message);
        throw run_stopped{finished.error().status};
    }
    data_table t = std::move(finished.value());
    t.missing = counts.missing;
    t.bad = counts.bad;
    return t;
}

std::string decimal_text(const decimal& v) { return v.exact ? exact_text(v.mantissa, v.scale) : double_text(v.value); }

}  // namespace

std::string classes_made(const data_table& t, const class_plan& plan)
{
    switch (plan.kind) {
    case plan_kind::width:
        return "--width " + decimal_text(plan.width);
    case plan_kind::count:
        return "--classes " + std::to_string(plan.count);
    case plan_kind::rule:
        return std::string("--classes ") + rule_name(t.rule) + " (k = " + std::to_string(t.rule_k) + ")";
    case plan_kind::breaks: {
        std::string text = "--breaks ";
        for (std::size_t i = 0; i < plan.breaks.size(); ++i)
            text += (i == 0 ? "" : ",") + decimal_text(plan.breaks[i]);
        return text;
    }
    }
    return "";
}

run_result read_data_run(console& con, const run_options& options, std::istream& in)
{
    if (console_input_is_terminal(con))
        report(con, "type the observations, then Ctrl-D at the start of a line to end them");
    reading_counts counts;
    run_result r;
    r.kind = convention::data;
    r.input_name = options.input_name;
    r.table = read_table(con, options, in, counts);
    data_table& t = r.table;
    if (options.output == table_format::screen && t.classes.size() > screen_classes) {
        report(con, std::to_string(t.classes.size()) + " classes are more than the screen's " +
                        std::to_string(screen_classes) + "; --tsv gives the complete table and --svg its picture");
        throw run_stopped{2};
    }
    compute_data_figures(t);
    r.classes_made = classes_made(t, options.plan);
    return r;
}

}  // namespace groupstat
