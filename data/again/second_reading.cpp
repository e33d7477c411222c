#include "data/again/second_reading.h"

#include <algorithm>
#include <cmath>

#include "data/classes/class_layout.h"
#include "data/classes/class_rules.h"
#include "data/classes/unit_of_measure.h"

namespace groupstat {

namespace {

// Units below this come out of their doubles exactly where kept values are counted.
constexpr long double exact_units = 0x1p50L;

bool small(long double units) { return std::fabs(units) < exact_units; }

}  // namespace

bool reads_again(const class_plan& plan) { return plan.kind == plan_kind::count || plan.kind == plan_kind::rule; }

bool reads_moments(const class_plan& plan)
{
    return plan.kind == plan_kind::rule && (plan.rule == class_rule::scott || plan.rule == class_rule::doane);
}

class_plan first_reading_plan(const class_plan& plan)
{
    if (reads_moments(plan)) {
        // A count per value while it fits, as when the values are kept, so that the
        // moments come from the same sums.
        class_plan first = plan;
        first.tally_only = true;
        return first;
    }
    // Classes so wide that a few hold every value of 64-bit units: the extremes and the
    // size come by the fast counting, and nothing is kept.
    class_plan first = plan;
    first.kind = plan_kind::width;
    first.width = {1e12, 1000000000000, 0, true};
    first.width_text = "1000000000000";
    first.list_largest = false;
    return first;
}

std::optional<int> reading_decimals(const data_collector& first)
{
    const int decimals = table_decimals(first);
    if (!first.sum.units_alone || decimals > 15 || !small(units_of(first.smallest, decimals)) ||
        !small(units_of(first.biggest, decimals)))
        return std::nullopt;
    return decimals;
}

int asked_of_size(const data_collector& first, const class_plan& plan)
{
    return plan.kind == plan_kind::count ? plan.count : rule_classes_of_size(plan.rule, first.n);
}

std::optional<class_plan> counting_plan(const data_collector& first, const class_plan& asked_plan, int decimals, int k)
{
    // As the classes are laid out from kept values.
    const int asked = asked_plan.kind == plan_kind::count ? k : std::min(k, asked_plan.most_classes);
    const nice_classes nice =
        choose_closed_classes(units_of(first.smallest, decimals), units_of(first.biggest, decimals), asked,
                              asked_plan.most_classes, asked_plan.closed_right);
    if (!small(nice.width_units))
        return std::nullopt;
    class_plan plan = asked_plan;
    plan.kind = plan_kind::width;
    plan.width.exact = true;
    plan.width.scale = decimals;
    plan.width.mantissa = static_cast<std::int64_t>(nice.width_units);
    plan.width.value = static_cast<double>(nice.width_units / power_of_ten(decimals));
    return plan;
}

bool same_reading(const data_collector& first, const data_collector& later)
{
    return first.n == later.n && first.max_scale == later.max_scale && same_sum(first.sum, later.sum) &&
           compare(first.smallest, later.smallest) == 0 && compare(first.biggest, later.biggest) == 0;
}

void as_counted(data_table& t, const class_plan& plan, int k)
{
    t.rule = plan.kind == plan_kind::count ? class_rule::count : plan.rule;
    if (plan.kind == plan_kind::count)
        t.rule_k = k;
    else
        take_rule_k(t, k);
}

}  // namespace groupstat
