#include "data/fast_collect.h"

#include <cstdint>

#include "data/largest_values.h"

namespace groupstat {

namespace {

// x in units of 10^-scale, when exact and 64 bits hold it.
bool units_at(const decimal& x, int scale, std::int64_t& units)
{
    return x.exact && x.scale <= scale && scale - x.scale <= most_exact_scale &&
           !__builtin_mul_overflow(x.mantissa, powers_of_ten64[scale - x.scale], &units);
}

// The constants of the width's classes at the fast scale; false where they take no 64 bits.
bool prepare_fast_width(data_collector& c, int scale)
{
    // floor(x / w) = floor(units 10^sw / (mw 10^scale)), the common power taken out.
    const decimal& w = c.plan.width;
    if (!w.exact || w.scale > most_exact_scale || c.too_many || c.counts.empty() ||
        c.first_k != static_cast<long double>(c.first_k64))
        return false;
    if (w.scale > scale) {
        c.fast_times = powers_of_ten64[w.scale - scale];
        c.fast_over = w.mantissa;
        return true;
    }
    c.fast_times = 1;
    return !__builtin_mul_overflow(w.mantissa, powers_of_ten64[scale - w.scale], &c.fast_over);
}

// Counted in its class of the width, or its tally count; false where that is not there yet.
bool count_fast(data_collector& c, std::int64_t units, double v)
{
    if (c.plan.kind != plan_kind::width) {
        const auto offset = static_cast<std::uint64_t>(units) - static_cast<std::uint64_t>(c.tally.first);
        if (offset >= c.tally.counts.size())
            return false;
        ++c.tally.counts[offset];
        ++c.tally.n;
        return true;
    }
    std::int64_t scaled = 0;
    if (__builtin_mul_overflow(units, c.fast_times, &scaled))
        return false;
    std::int64_t k = scaled / c.fast_over;
    if (scaled % c.fast_over < 0)
        --k;  // floor, not toward zero
    const auto offset = static_cast<std::uint64_t>(k) - static_cast<std::uint64_t>(c.first_k64);
    if (offset >= c.counts.size())
        return false;
    ++c.counts[offset];
    if (c.plan.list_largest)
        keep_largest(c.largest[offset], v);
    return true;
}

// The fast way for one value; false when it must go the general way.
bool collect_fast(data_collector& c, const decimal& x)
{
    std::int64_t units = 0;
    if (!units_at(x, c.fast_scale, units) || !count_fast(c, units, x.value))
        return false;
    if (units < c.smallest_units) {
        c.smallest_units = units;
        c.smallest = x;
    }
    if (units > c.biggest_units) {
        c.biggest_units = units;
        c.biggest = x;
    }
    ++c.n;
    c.sum.units += units;
    return true;
}

}  // namespace

void prepare_fast(data_collector& c)
{
    c.fast = false;
    const int scale = c.sum.scale;
    if (c.n == 0 || !c.sum.exact || scale > most_exact_scale || c.plan.kind == plan_kind::breaks ||
        !units_at(c.smallest, scale, c.smallest_units) || !units_at(c.biggest, scale, c.biggest_units))
        return;
    c.fast_scale = scale;
    if (c.plan.kind == plan_kind::width && !prepare_fast_width(c, scale))
        return;
    if ((c.plan.kind == plan_kind::count || c.plan.kind == plan_kind::rule) &&
        (!c.tallied || c.tally.counts.empty() || c.tally.scale != scale))
        return;
    c.fast = true;
}

void collect_all(data_collector& c, std::span<const observation> xs)
{
    for (const observation& o : xs) {
        if (c.fast && collect_fast(c, o.value))
            continue;
        collect(c, o.value);
        prepare_fast(c);
    }
}

}  // namespace groupstat
