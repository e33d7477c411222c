#include "runs/table_notes.h"

#include <cmath>
#include <string>

#include "base/format.h"
#include "data/classes/class_rules.h"
#include "output/outside_values.h"
#include "runs/classes_made.h"

namespace groupstat {

namespace {

void note_undefined(std::vector<data_note>& out, const data_table& t, const std::string& prefix)
{
    if (std::isnan(t.s2))
        out.push_back({prefix + "S2, S and CU are undefined for a single observation", false});
    else if (std::isnan(t.cu))
        out.push_back({prefix + "CU is undefined for a mean of 0", false});
    else if (t.xbar < 0)
        out.push_back({prefix + "CU is not meaningful for a mean below 0", false});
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
