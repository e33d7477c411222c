#include "runs/classes_made.h"

#include <string>

#include "base/format.h"
#include "data/classes/class_rules.h"
#include "output/sheet_numbers.h"

namespace groupstat {

namespace {

std::string decimal_text(const decimal& v) { return v.exact ? exact_text(v.mantissa, v.scale) : double_text(v.value); }

}  // namespace

std::string classes_made(const data_table& t, const class_plan& plan)
{
    switch (plan.kind) {
    case plan_kind::width:
        return "--width " + decimal_text(plan.width);
    case plan_kind::count:
    case plan_kind::rule: {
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

}  // namespace groupstat
