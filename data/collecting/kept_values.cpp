#include "data/collecting/kept_values.h"

#include <algorithm>
#include <cstdint>

#include "data/classes/class_rules.h"

namespace groupstat {

namespace {

// The tally takes no more room than the values would, beyond a small start.
constexpr std::size_t tally_room = 1 << 16;

std::size_t tally_most(const data_collector& c) { return std::max<std::size_t>(tally_room, c.n + 1); }

// Each of the tally's observations among the values, smallest first, as tally_expand gives.
void expand_tally(const value_tally& t, compact_values& values)
{
    for (std::size_t i = 0; i < t.counts.size(); ++i)
        keep_units(values, t.first + static_cast<std::int64_t>(i), t.scale, t.counts[i]);
}

// From the tally to the values, once it would take more room than they do; to nothing
// where the values are to be read again.
void untally(data_collector& c)
{
    if (!c.plan.tally_only)
        expand_tally(c.tally, c.values);
    c.tally = {};
    c.tallied = false;
}

}  // namespace

void keep_value(data_collector& c, const decimal& x)
{
    if (c.tallied) {
        const int scale = c.tally.counts.empty() ? x.scale : std::max(c.tally.scale, x.scale);
        std::int64_t units = 0;
        if (x.exact && scale <= most_exact_scale && tally_rescale(c.tally, scale, tally_most(c)) &&
            !__builtin_mul_overflow(x.mantissa, powers_of_ten64[scale - x.scale], &units) &&
            tally_add(c.tally, units, tally_most(c)))
            return;
        untally(c);
    }
    if (!c.plan.tally_only)
        keep_decimal(c.values, x);
}

void merge_kept_values(data_collector& into, data_collector& from)
{
    if (into.tallied && from.tallied && tally_merge(into.tally, from.tally, tally_most(into)))
        return;
    if (into.tallied)
        untally(into);
    if (into.plan.tally_only)
        return;
    if (from.tallied)
        expand_tally(from.tally, into.values);
    else
        append_values(into.values, from.values);
}

int rule_k_of_kept(data_collector& c)
{
    return c.tallied ? rule_classes(c.plan.rule, c.tally) : rule_classes(c.plan.rule, c.values);
}

}  // namespace groupstat
