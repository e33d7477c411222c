// A collector made for its plan, one observation into it, and the table it finishes as;
// the common case of many observations is in fast_collect, merging in collect_merge.
#include "data/collecting/collector.h"

#include <algorithm>

#include "data/classes/class_layout.h"
#include "data/classes/class_rules.h"
#include "data/classes/too_many_classes.h"
#include "data/classes/unit_of_measure.h"
#include "data/collecting/class_counting.h"
#include "data/collecting/kept_values.h"

namespace groupstat {

namespace {

class_rule rule_of(const class_plan& plan)
{
    switch (plan.kind) {
    case plan_kind::width:
        return class_rule::width;
    case plan_kind::breaks:
        return class_rule::breaks;
    case plan_kind::count:
        return class_rule::count;
    default:
        return plan.rule;
    }
}

// The table's unit, n, sum and extremes, and what lies outside the breaks; no classes yet.
data_table table_totals(const data_collector& c)
{
    data_table t;
    t.decimals = table_decimals(c);
    t.n = c.n;
    t.sum = sum_value(c.sum);
    t.smallest = c.smallest.value;
    t.biggest = c.biggest.value;
    t.outside = c.outside;
    t.outside_noted = c.outside_noted;
    t.rule = rule_of(c.plan);
    return t;
}

// The classes of the plan into the table; false where they would reach past what a
// double holds.
bool lay_out(data_collector& c, data_table& t)
{
    switch (c.plan.kind) {
    case plan_kind::width:
        return c.plan.from_kept ? lay_out_by_kept_width(c, t) : lay_out_by_width(c, t);
    case plan_kind::breaks:
        lay_out_by_breaks(c, t);
        return true;
    case plan_kind::count:
        t.rule_k = c.plan.count;
        return lay_out_by_count(c, t, c.plan.count);
    case plan_kind::rule:
        take_rule_k(t, rule_k_of_kept(c));
        return lay_out_by_count(c, t, std::min(t.rule_k, c.plan.most_classes));
    }
    return true;
}

// Classes whose boundaries a double cannot hold: of a width given, a command-line error
// as too many classes are; of a count or a rule, the data's.
run_error past_doubles(const class_plan& plan)
{
    if (plan.kind == plan_kind::width)
        return {"--width " + plan.width_text + " makes a class past what a double holds", 2};
    return {"the values span too far for classes within what a double holds", 1};
}

}  // namespace

class_plan keeping_plan(const class_plan& asked)
{
    class_plan plan = asked;
    if (plan.kind == plan_kind::width)
        plan.kind = plan_kind::count;
    plan.count = std::max(plan.count, 1);
    plan.tally_only = false;
    plan.from_kept = true;
    return plan;
}

namespace {

// The plan of the collector beside breaks: every value kept, as a count keeps them.
class_plan all_values_plan(const class_plan& breaks)
{
    class_plan plan = breaks;
    plan.kind = plan_kind::count;
    plan.breaks.clear();
    return plan;
}

// The other of a collector of breaks and the one beside it in front.
void swap_beside(data_collector& c)
{
    data_collector other = std::move(c.beside.front());
    c.beside.clear();
    other.beside.push_back(std::move(c));
    c = std::move(other);
}

}  // namespace

void plan_again(data_collector& c, const class_plan& plan)
{
    if (!c.beside.empty() && (c.plan.kind == plan_kind::breaks) != (plan.kind == plan_kind::breaks))
        swap_beside(c);
    c.plan = plan;
    c.plan.from_kept = true;
    c.plan.tally_only = false;
}

data_collector make_collector(const class_plan& plan)
{
    data_collector c;
    c.plan = plan;
    c.raw.on = plan.raw;
    c.raw.keep = !plan.raw_read_again;
    if (plan.kind == plan_kind::breaks && plan.from_kept)
        c.beside.push_back(make_collector(all_values_plan(plan)));
    if (plan.kind == plan_kind::breaks) {
        c.counts.assign(plan.breaks.size() - 1, 0);
        if (plan.list_largest)
            c.largest.assign(plan.breaks.size() - 1, {});
    }
    return c;
}

bool collect_in_classes(data_collector& c, const decimal& x)
{
    c.max_scale = std::max(c.max_scale, x.scale);
    if (c.plan.kind == plan_kind::breaks) {
        if (!count_between_breaks(c, x))
            return false;
    } else if (c.plan.kind == plan_kind::width) {
        count_by_width(c, x);
    } else {
        keep_value(c, x);
    }
    if (c.n == 0 || compare(x, c.smallest) < 0)
        c.smallest = x;
    if (c.n == 0 || compare(x, c.biggest) > 0)
        c.biggest = x;
    ++c.n;
    add_to_sum(c.sum, x);
    return true;
}

void collect(data_collector& c, const decimal& x)
{
    for (data_collector& all : c.beside)
        collect(all, x);
    if (collect_in_classes(c, x))
        raw_add(c.raw, x);
}

namespace {

void set_origin(const data_collector& c, data_table& t)
{
    if (!t.classes.empty()) {
        t.origin_units = t.classes.front().lower_units;
        t.shifted_sum_units = shifted_sum(c.sum, c.n, t.origin_units, t.decimals);
    }
}

// The classes of `own` moved into those of `shared` with the same lower limit.
void align_classes(data_table& t, const data_table& shared)
{
    std::vector<data_class> own = std::move(t.classes);
    t.classes.clear();
    t.classes.reserve(shared.classes.size());
    for (const data_class& k : shared.classes) {
        data_class empty;
        empty.lower_units = k.lower_units;
        empty.upper_units = k.upper_units;
        t.classes.push_back(empty);
    }
    std::size_t j = 0;
    for (data_class& k : own) {
        while (j < t.classes.size() && t.classes[j].lower_units < k.lower_units)
            ++j;
        if (j < t.classes.size() && t.classes[j].lower_units == k.lower_units)
            t.classes[j] = std::move(k);
    }
}

}  // namespace

outcome<data_table> finish_collecting(data_collector& c)
{
    data_table t = table_totals(c);
    if (c.plan.kind == plan_kind::width && (c.too_many || (c.plan.from_kept && !width_fits(c, t.decimals))))
        return too_many_classes(c, t.decimals);
    if (!lay_out(c, t))
        return past_doubles(c.plan);
    set_origin(c, t);
    t.raw = raw_figures_of(c.raw);
    return t;
}

data_table finish_in_classes(data_collector& c, const data_table& shared)
{
    c.plan.unit_decimals = shared.decimals;
    data_table t = table_totals(c);
    t.rule_k = shared.rule_k;
    t.rule_capped = shared.rule_capped;
    if (c.plan.kind == plan_kind::width || c.plan.kind == plan_kind::breaks) {
        (void)lay_out(c, t);  // within the shared classes, which fit
        align_classes(t, shared);
    } else if (!shared.classes.empty()) {
        lay_out_in(c, t, {shared.class_width_units, shared.classes.front().lower_units, shared.classes.size()});
    }
    set_origin(c, t);
    t.raw = raw_figures_of(c.raw);
    return t;
}

}  // namespace groupstat
