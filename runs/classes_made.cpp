/*
 * Turns the way a finished table's classes were chosen into a record of fields and one line of
 * prose. classes_made fills the fields from the plan and the table, then hands them to text_of,
 * which builds the prose from them, so the fields must be set before the text is made. Widths are
 * counted in whole units of the table's last decimal and become text at the end.
 */
#include "runs/classes_made.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/format.h"
#include "base/limits.h"
#include "data/classes/class_rules.h"
#include "output/sheet_numbers.h"

namespace groupstat {

namespace {

std::string decimal_text(const decimal& v) { return v.exact ? exact_text(v.mantissa, v.scale) : double_text(v.value); }

// Both bounds belong to the class, hence the one added: units 10 to 14 make a width of 5, which is
// 0.5 in a table of one decimal.
long double width_units(const data_class& c) { return c.upper_units - c.lower_units + 1; }

// A class's width: exact where 64 bits hold its units, else as the double it is nearest.
std::string width_text(const data_class& c, int decimals)
{
    const long double units = width_units(c);
    return units < 0x1p62L ? exact_text(static_cast<int128>(units), decimals)
                           : double_text(static_cast<double>(units / power_of_ten(decimals)));
}

// The width the classes share, as a number of JSON; empty where their widths differ or the
// width is past what a double holds (the prose says "inf").
std::string shared_width(const data_table& t)
{
    if (t.classes.empty())
        return "";
    // The widths are compared as counts of units, before any rounding into text; an empty table
    // has returned by now, so front() has a class to give.
    const long double units = width_units(t.classes.front());
    const bool equal = std::all_of(t.classes.begin(), t.classes.end(),
                                   [units](const data_class& c) { return width_units(c) == units; });
    const bool finite = std::isfinite(static_cast<double>(units / power_of_ten(t.decimals)));
    return equal && finite ? width_text(t.classes.front(), t.decimals) : "";
}

const char* how_of(plan_kind kind)
{
    switch (kind) {
    case plan_kind::width:
        return "width";
    case plan_kind::count:
        return "count";
    case plan_kind::rule:
        return "rule";
    case plan_kind::breaks:
        return "breaks";
    }
    return "";
}

std::string text_of(const made_classes& m, const data_table& t, const class_plan& plan)
{
    const std::string closed = plan.closed_right ? "; closed right" : "";
    switch (plan.kind) {
    case plan_kind::width:
        return "--width " + m.width + closed;
    case plan_kind::count:
    case plan_kind::rule: {
        const std::string asked = plan.kind == plan_kind::rule ? m.rule + " asked " + std::to_string(m.rule_k)
                                                               : std::to_string(m.asked_count) + " asked";
        // Needs at least one class in the table. The first class's width is worked out here
        // because m.width is empty where the classes differ in width.
        return plural(m.count, "class", "classes") + " of width " + width_text(t.classes.front(), t.decimals) + "; " +
               asked + closed;
    }
    case plan_kind::breaks: {
        std::string text = "--breaks ";
        for (std::size_t i = 0; i < m.breaks.size(); ++i)
            text += (i == 0 ? "" : ",") + m.breaks[i];
        return text;
    }
    }
    return "";
}

}  // namespace

int classes_taken(const run_options& options)
{
    return options.output == table_format::screen ? limits::screen_classes : limits::data_classes;
}

made_classes classes_made(const data_table& t, const class_plan& plan, int most)
{
    made_classes m;
    m.how = how_of(plan.kind);
    m.count = t.classes.size();
    // A width plan gives the width as it was asked for, even with no classes in the table.
    m.width = plan.kind == plan_kind::width ? decimal_text(plan.width) : shared_width(t);
    if (plan.kind == plan_kind::breaks)
        for (const decimal& b : plan.breaks)
            m.breaks.push_back(decimal_text(b));
    m.unit = exact_text(1, t.decimals);
    m.closed = plan.closed_right ? "right" : "left";
    if (plan.kind == plan_kind::count)
        m.asked_count = t.rule_k;
    if (plan.kind == plan_kind::rule) {
        m.rule = rule_name(t.rule);
        m.rule_k = t.rule_k;
        // Also true where the table itself was not capped but the rule asked for more than this
        // output takes: 40 asked with `most` at 30.
        m.capped = t.rule_capped || t.rule_k > most;
    }
    m.text = text_of(m, t, plan);
    return m;
}

}  // namespace groupstat
