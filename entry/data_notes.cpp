/*
 * Puts the remarks on a finished table through the console's report calls: what reading skipped,
 * what fell outside the breaks, how the number of classes came out, and which figures have no
 * value. The one public function runs these in a fixed order and hands the last two to helpers.
 * Each helper only reads the table, and a condition that does not hold prints nothing. The prefix
 * goes in front of every message, so a caller with several tables can tell them apart.
 */
#include "entry/data_notes.h"

#include <cmath>
#include <string>

#include "base/format.h"
#include "data/class_rules.h"
#include "entry/data_run.h"

namespace groupstat {

namespace {

std::string plural(std::uint64_t count, const char* one, const char* many)
{
    // Only a count of exactly 1 takes the singular, so 0 would read as plural; the callers here
    // ask only for counts above 0.
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

void note_undefined(console& con, const data_table& t, const std::string& prefix)
{
    // S2 is tested first because a single observation leaves CU undefined as well; testing CU
    // first would blame the mean.
    if (std::isnan(t.s2))
        report(con, prefix + "S2, S and CU are undefined for a single observation");
    else if (std::isnan(t.cu))
        report(con, prefix + "CU is undefined for a mean of 0");
}

// A rule's K above what the output takes, in one note for every form; on the screen, also
// how many classes of what width the count or the rule made.
void note_classes(console& con, const run_options& options, const data_table& t, const std::string& prefix)
{
    const bool screen = options.output == table_format::screen;
    const int most = screen ? limits::screen_classes : limits::data_classes;
    // The comparison is strict, so a rule that gives exactly the most allowed passes without a
    // note.
    if (options.plan.kind == plan_kind::rule && t.rule_k > most)
        report(con, prefix + "--classes " + rule_name(t.rule) + " gives " + std::to_string(t.rule_k) + " classes; " +
                        (screen ? "the screen shows at most " + std::to_string(most) + " (--tsv takes up to " +
                                      std::to_string(limits::data_classes) + ")"
                                : "at most " + std::to_string(most) + " are made"));
    const bool counted = options.plan.kind == plan_kind::count || options.plan.kind == plan_kind::rule;
    // The made classes can differ from the K asked for, since K steers the choice of a nice width;
    // when both agree there is nothing to tell.
    if (screen && counted && t.classes.size() != static_cast<std::size_t>(t.rule_k))
        report(con, prefix + classes_made(t, options.plan));
}

}  // namespace

void note_data(console& con, const run_options& options, const data_table& t, const std::string& prefix)
{
    if (t.missing > 0)
        report(con, prefix + plural(t.missing, "missing value", "missing values") + " skipped");
    if (t.bad > 0)
        report(con, prefix + plural(t.bad, "bad value", "bad values") + " skipped");
    if (t.outside > 0) {
        std::string text = prefix + plural(t.outside, "observation lies", "observations lie") + " outside the breaks:";
        for (double v : t.outside_first)
            text += ' ' + double_text(v);
        // The list holds only the first values outside, so with more counted than listed the dots
        // show that it goes on.
        if (t.outside > t.outside_first.size())
            text += " ...";
        report_wrapped(con, text);
    }
    note_classes(con, options, t, prefix);
    note_undefined(con, t, prefix);
}

}  // namespace groupstat
