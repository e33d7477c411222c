#include "runs/table_notes.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/format.h"
#include "data/classes/class_rules.h"
#include "output/outside_values.h"
#include "output/rows_screen.h"
#include "runs/classes_made.h"

namespace groupstat {

namespace {

// CU of each set about its own mean: the grouped Xg, the observations' Xbar.
void note_undefined(std::vector<data_note>& out, const data_table& t, const std::string& prefix)
{
    if (std::isnan(t.s2)) {
        out.push_back({prefix + "S2, S and CU are undefined for a single observation", false});
        return;
    }
    const bool raw = t.raw.known;
    const bool grouped_zero = std::isnan(t.cu), raw_zero = raw && std::isnan(t.raw.cu);
    const bool grouped_below = !grouped_zero && t.xg < 0, raw_below = raw && !raw_zero && t.xbar < 0;
    if (grouped_zero && (raw_zero || !raw))
        out.push_back({prefix + "CU is undefined for a mean of 0", false});
    else if (grouped_zero)
        out.push_back({prefix + "the grouped CU is undefined for a grouped mean Xg of 0", false});
    else if (raw_zero)
        out.push_back({prefix + "the raw CU is undefined for a mean Xbar of 0", false});
    if (grouped_below && (raw_below || !raw))
        out.push_back({prefix + "CU is not meaningful for a mean below 0", false});
    else if (grouped_below)
        out.push_back({prefix + "the grouped CU is not meaningful for a grouped mean Xg below 0", false});
    else if (raw_below)
        out.push_back({prefix + "the raw CU is not meaningful for a mean Xbar below 0", false});
}

// Where a grouped figure lies far from the observations' own: Me, Q1 or Q3 off by more
// than a tenth of the raw interquartile range, or S2 off by more than 10% of the raw S2.
// The figures are doubles near exact values: a difference at the bound within their
// rounding (a part in 10^9) is at it, not past it. Classes one unit wide get no note.
void note_misleading(std::vector<data_note>& out, const data_table& t, const std::string& prefix)
{
    const raw_figures& r = t.raw;
    // Classes one unit wide are the observations themselves: none narrower could follow them better.
    const bool wider = std::any_of(t.classes.begin(), t.classes.end(),
                                   [](const data_class& c) { return c.upper_units > c.lower_units; });
    if (!r.known || t.n < 2 || !wider)
        return;
    const double iqr = r.q3 - r.q1;
    std::string items;
    const auto off = [&](const char* name, double grouped, double raw, double bound) {
        constexpr double rounding = 1e-9;
        const double slack = rounding * std::max({std::fabs(grouped), std::fabs(raw), bound});
        if (std::isnan(grouped) || std::isnan(raw) || !(std::fabs(grouped - raw) > bound + slack))
            return;
        items += std::string(items.empty() ? "" : ", ") + name + " " + figure_text(grouped) + " (raw " +
                 figure_text(raw) + ")";
    };
    off("Me", t.median, r.median, iqr / 10);
    off("Q1", t.q1, r.q1, iqr / 10);
    off("Q3", t.q3, r.q3, iqr / 10);
    off("S2", t.s2, r.s2, r.s2 / 10);
    if (items.empty())
        return;
    out.push_back({prefix + "the classes mislead: " + items +
                       "; narrower classes follow the observations better (-k fd, a narrower --width, or --breaks)",
                   true});
}

// The raw figures a run asked for and could not give.
void note_raw_unknown(std::vector<data_note>& out, const run_options& options, const data_table& t,
                      const std::string& prefix)
{
    if (options.no_raw || t.n == 0)
        return;
    if (t.raw.known) {
        if (std::isnan(t.raw.median))
            out.push_back({prefix + "the raw median, quartiles and D are left empty: the states held more distinct "
                                    "values than they carry",
                           true});
        return;
    }
    out.push_back({prefix + "the raw figures are left empty: a value is beyond what is kept exactly", false});
}

// The unit of measurement as a note writes it: 1, 0.1, 0.01, ...
std::string unit_text(int decimals) { return fixed_text(std::pow(10.0, -decimals), decimals); }

// A rule's K above what the output takes, in one note for every form; on the screen and in
// the export, how many classes of what width the count or the rule made where that is not the
// count asked, the export, whose rows cannot say it, with the unit.
void note_classes(std::vector<data_note>& out, const run_options& options, const data_table& t,
                  const std::string& prefix)
{
    const bool screen = options.output == table_format::screen;
    const int most = classes_taken(options);
    // A K past what any output takes was held to it where the table was made.
    const std::string gives =
        t.rule_capped ? "more than " + std::to_string(limits::data_classes) : std::to_string(t.rule_k);
    if (options.plan.kind == plan_kind::rule && (t.rule_k > most || t.rule_capped))
        out.push_back({prefix + "--classes " + rule_name(t.rule) + " gives " + gives + " classes; " +
                           (screen ? "the screen shows at most " + std::to_string(most) + " (--tsv takes up to " +
                                         std::to_string(limits::data_classes) + ")"
                                   : "at most " + std::to_string(most) + " are made"),
                       false});
    const bool counted = options.plan.kind == plan_kind::count || options.plan.kind == plan_kind::rule;
    const bool exported = options.output == table_format::tsv || options.output == table_format::csv;
    if ((screen || exported) && counted && t.classes.size() != static_cast<std::size_t>(t.rule_k))
        out.push_back(
            {prefix + classes_made(t, options.plan, most).text + (exported ? "; unit " + unit_text(t.decimals) : ""),
             false});
}

}  // namespace

std::vector<data_note> data_notes(const run_options& options, const data_table& t, const std::string& prefix,
                                  const std::optional<std::string>& class_prefix)
{
    std::vector<data_note> out;
    if (t.missing > 0)
        out.push_back({prefix + plural(t.missing, "missing value", "missing values") + " skipped", false});
    if (t.bad > 0)
        out.push_back({prefix + plural(t.bad, "bad value", "bad values") + " skipped", false});
    if (t.outside > 0) {
        out.push_back({prefix + plural(t.outside, "observation lies", "observations lie") +
                           " outside the breaks:" + outside_values_text(t),
                       true});
    }
    if (class_prefix)
        note_classes(out, options, t, *class_prefix);
    note_undefined(out, t, prefix);
    note_misleading(out, t, prefix);
    note_raw_unknown(out, options, t, prefix);
    return out;
}

void report_notes(console& con, const std::vector<data_note>& notes)
{
    for (const data_note& n : notes) {
        if (n.wrapped)
            report_wrapped(con, n.text);
        else
            report(con, n.text);
    }
}

}  // namespace groupstat
