#include "data/collecting/fast_collect.h"

#include <cstdint>
#include <limits>
#include <numeric>

#include "data/collecting/class_counting.h"
#include "data/collecting/largest_values.h"

namespace groupstat {

namespace {

// x in units of 10^-scale, when exact and 64 bits hold it.
bool units_at(const decimal& x, int scale, std::int64_t& units)
{
    return x.exact && x.scale <= scale && scale - x.scale <= most_exact_scale &&
           !__builtin_mul_overflow(x.mantissa, powers_of_ten64[scale - x.scale], &units);
}

// b in units of 10^-scale, rounded up (or down) to whole units, when exact and 64 bits hold it.
bool rounded_units_at(const decimal& b, int scale, bool up, std::int64_t& units)
{
    if (b.scale <= scale)
        return units_at(b, scale, units);
    if (!b.exact || b.scale - scale > most_exact_scale)
        return false;
    const std::int64_t p = powers_of_ten64[b.scale - scale];
    units = b.mantissa / p;
    const std::int64_t rest = b.mantissa % p;
    if (up && rest > 0)
        ++units;
    if (!up && rest < 0)
        --units;
    return true;
}

// Classes between breaks looked up by steps from the first, where that table is small.
constexpr std::uint64_t most_looked_up = std::uint64_t{1} << 14;

// The breaks in units of `scale`, once for each scale; false where they take no 64 bits.
bool prepare_fast_breaks(data_collector& c, int scale)
{
    breaks_lookup& b = c.breaks_fast.get();
    if (b.scale == scale)
        return b.fit;
    b.scale = scale;
    b.fit = false;
    b.class_of.clear();
    const std::vector<decimal>& breaks = c.plan.breaks;
    if (breaks.size() < 2 || !rounded_units_at(breaks.front(), scale, true, b.low) ||
        !rounded_units_at(breaks.back(), scale, false, b.high))
        return false;
    b.inner.resize(breaks.size() - 2);
    for (std::size_t i = 1; i + 1 < breaks.size(); ++i)
        if (!rounded_units_at(breaks[i], scale, true, b.inner[i - 1]))
            return false;
    b.fit = true;
    return true;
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

// The fast way for one value of a width or a tally (breaks are counted a run at a time);
// false when it must go the general way.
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

// The table of each step's class, for units between the lookup's low and high, once a stream
// of values comes at the scale; left empty where it would be large or the steps take more
// than 32 bits, and for collectors only merged (of many groups, say).
void prepare_class_table(data_collector& c)
{
    if (!c.fast || c.plan.kind != plan_kind::breaks)
        return;
    breaks_lookup& b = c.breaks_fast.get();  // made by prepare_fast_breaks, as c is fast
    if (b.class_scale == c.fast_scale)
        return;
    b.class_scale = c.fast_scale;
    std::uint64_t span = 0;
    if (b.high < b.low || __builtin_sub_overflow(b.high, b.low, &span) ||
        span >= std::numeric_limits<std::uint32_t>::max() || b.inner.size() >= 0xffff)
        return;
    // Every inner break within the range is a whole number of steps from low.
    std::uint64_t step = 0;
    for (const std::int64_t inner : b.inner)
        if (inner <= b.high)
            step = std::gcd(step, static_cast<std::uint64_t>(inner - b.low));
    if (step == 0)
        step = span + 1;
    if (span / step + 1 > most_looked_up)
        return;
    b.step = static_cast<std::uint32_t>(step);
    b.step_inverse = std::numeric_limits<std::uint64_t>::max() / step + 1;
    std::size_t j = 0;
    for (std::uint64_t at = 0; at <= span; at += step) {
        while (j < b.inner.size() && b.inner[j] <= b.low + static_cast<std::int64_t>(at))
            ++j;
        b.class_of.push_back(static_cast<std::uint16_t>(j));
    }
}

// Where a value of a run goes: into a class, outside the breaks, or the general way.
enum class run_place { counted, outside, general };

// x in units at `scale`, the common case first.
[[gnu::always_inline]] inline bool run_units(const decimal& x, int scale, std::int64_t& units)
{
    if (x.exact && x.scale == scale) {
        units = x.mantissa;
        return true;
    }
    return units_at(x, scale, units);
}

// The classes of the width as a run of values counts them: units u at the fast scale are
// in class (u * times - base) / fast_over of the counts when that is below `limit`, the
// quotient taken as the product with `inverse`, ceil(2^64 / fast_over) (exact for both
// below 2^32; 0 for a width of one unit).
struct width_classes {
    int scale = 0;
    std::int64_t times = 1;
    std::int64_t base = 0;
    std::uint64_t limit = 0;
    std::uint64_t inverse = 0;

    [[gnu::always_inline]] run_place find(const decimal& x, std::int64_t& units, std::size_t& k) const
    {
        std::int64_t scaled = 0;
        std::int64_t from = 0;
        if (!run_units(x, scale, units) || __builtin_mul_overflow(units, times, &scaled) ||
            __builtin_sub_overflow(scaled, base, &from) || static_cast<std::uint64_t>(from) >= limit)
            return run_place::general;
        const auto u = static_cast<std::uint64_t>(from);
        k = static_cast<std::size_t>(inverse == 0 ? u : static_cast<std::uint64_t>((uint128{inverse} * u) >> 64));
        return run_place::counted;
    }
};

// Those of the collector's width, where 32 bits hold the quotients; false where not.
bool width_classes_of(const data_collector& c, width_classes& w)
{
    constexpr std::uint64_t most = std::numeric_limits<std::uint32_t>::max();
    const auto over = static_cast<std::uint64_t>(c.fast_over);
    if (c.fast_over <= 0 || over > most || c.counts.size() > most / over ||
        __builtin_mul_overflow(c.first_k64, c.fast_over, &w.base))
        return false;
    w.scale = c.fast_scale;
    w.times = c.fast_times;
    w.limit = c.counts.size() * over;
    w.inverse = over == 1 ? 0 : std::numeric_limits<std::uint64_t>::max() / over + 1;
    return true;
}

// The classes between the breaks of units from low to high, from copies of the
// collector's constants (the counts could alias them): the inner breaks at or below them,
// looked up by steps (floor(n / d) = floor(n ceil(2^64 / d) / 2^64) for n and d of 32
// bits, d above 1) or found by a search.
struct break_classes {
    int scale = 0;
    std::int64_t low = 0;
    std::int64_t high = 0;
    const std::uint16_t* table = nullptr;  // by steps from `low`, where there is one
    std::uint32_t step = 1;
    std::uint64_t step_inverse = 0;
    const std::int64_t* inner = nullptr;
    std::size_t inner_count = 0;

    [[gnu::always_inline]] run_place find(const decimal& x, std::int64_t& units, std::size_t& k) const
    {
        if (!run_units(x, scale, units))
            return run_place::general;
        if (units < low || units > high)
            return run_place::outside;
        if (table != nullptr) {
            const auto from_low = static_cast<std::uint64_t>(units - low);
            k = table[step == 1 ? from_low : static_cast<std::uint64_t>((uint128{step_inverse} * from_low) >> 64)];
            return run_place::counted;
        }
        // A search without a branch on the comparisons.
        const std::int64_t* first = inner;
        std::size_t n = inner_count;
        if (n == 0) {
            k = 0;
            return run_place::counted;
        }
        while (n > 1) {
            const std::size_t half = n / 2;
            first = first[half] <= units ? first + half : first;
            n -= half;
        }
        k = static_cast<std::size_t>(first - inner) + (*first <= units ? 1 : 0);
        return run_place::counted;
    }
};

break_classes break_classes_of(data_collector& c)
{
    const breaks_lookup& b = c.breaks_fast.get();  // made by prepare_fast_breaks, as c is fast
    return {c.fast_scale, b.low,          b.high,         b.class_of.empty() ? nullptr : b.class_of.data(),
            b.step,       b.step_inverse, b.inner.data(), b.inner.size()};
}

// The observations from `at` counted in their classes as collect_fast counts them, the
// totals kept in locals, up to the first that must go the general way; where that one is,
// or `end`. Made for lists of the largest values and for none, as the loop without them
// keeps everything in registers; `classes` is a copy, which the counts cannot alias.
template <bool listing, class Classes>
const observation* count_run(data_collector& c, const Classes classes, const observation* at,
                             const observation* const end)
{
    std::uint64_t* const counts = c.counts.data();
    std::int64_t low = c.smallest_units, high = c.biggest_units;
    std::int64_t sum = 0;  // what is not in c.sum yet, while 64 bits hold it
    const observation* const first = at;
    std::uint64_t outside = 0;
    for (std::int64_t units = 0; at != end; ++at) {
        std::size_t k = 0;
        const run_place place = classes.find(at->value, units, k);
        if (place == run_place::general)
            break;
        if (place == run_place::outside) {
            note_outside(c.outside_noted, at->value.value);
            ++outside;
            continue;
        }
        ++counts[k];
        if constexpr (listing)
            keep_largest(c.largest[k], at->value.value);
        if (units < low) [[unlikely]] {
            c.smallest = at->value;
            low = units;
        }
        if (units > high) [[unlikely]] {
            c.biggest = at->value;
            high = units;
        }
        std::int64_t more = 0;
        if (__builtin_add_overflow(sum, units, &more)) [[unlikely]] {
            c.sum.units += sum;
            more = units;
        }
        sum = more;
    }
    c.n += static_cast<std::uint64_t>(at - first) - outside;
    c.outside += outside;
    c.sum.units += sum;
    c.smallest_units = low;
    c.biggest_units = high;
    return at;
}

template <class Classes>
const observation* count_run(data_collector& c, const Classes classes, const observation* at,
                             const observation* const end)
{
    return c.plan.list_largest ? count_run<true>(c, classes, at, end) : count_run<false>(c, classes, at, end);
}

// The observations from `at` on that the fast way takes, a run at a time where the
// classes are a width or breaks, else one by one; where the first it does not take is.
const observation* collect_run(data_collector& c, const observation* at, const observation* const end)
{
    if (!c.fast)
        return at;
    if (width_classes w; c.plan.kind == plan_kind::width && width_classes_of(c, w))
        return count_run(c, w, at, end);
    if (c.plan.kind == plan_kind::breaks)
        return count_run(c, break_classes_of(c), at, end);
    while (at != end && collect_fast(c, at->value))
        ++at;
    return at;
}

// The fast way of this collector alone, not of the one beside it.
void prepare_fast_alone(data_collector& c)
{
    c.fast = false;
    const int scale = c.sum.scale;
    if (c.n == 0 || scale > most_exact_scale || !units_at(c.smallest, scale, c.smallest_units) ||
        !units_at(c.biggest, scale, c.biggest_units))
        return;
    c.fast_scale = scale;
    // Classes that end on the width's multiples are counted the ordinary way.
    if (c.plan.kind == plan_kind::width && (c.plan.closed_right || !prepare_fast_width(c, scale)))
        return;
    if (c.plan.kind == plan_kind::breaks && !prepare_fast_breaks(c, scale))
        return;
    if ((c.plan.kind == plan_kind::count || c.plan.kind == plan_kind::rule) &&
        (!c.tallied || c.tally.counts.empty() || c.tally.scale != scale))
        return;
    c.fast = true;
}

}  // namespace

void prepare_fast(data_collector& c)
{
    for (data_collector& all : c.beside)
        prepare_fast(all);
    prepare_fast_alone(c);
}

void collect_all(data_collector& c, std::span<const observation> xs)
{
    for (data_collector& all : c.beside)
        collect_all(all, xs);
    // Between breaks only those inside them are the table's; they are kept one by one.
    const bool raw_one_by_one = c.raw.on && c.plan.kind == plan_kind::breaks;
    if (c.raw.on && !raw_one_by_one)
        raw_add_all(c.raw, xs);
    if (raw_one_by_one) {
        for (const observation& o : xs)
            if (class_between_breaks(c.plan.breaks, o.value) >= 0)
                raw_add(c.raw, o.value);
    }
    prepare_class_table(c);
    const observation* at = xs.data();
    const observation* const end = at + xs.size();
    while ((at = collect_run(c, at, end)) != end) {
        collect_in_classes(c, at->value);
        ++at;
        prepare_fast_alone(c);
        prepare_class_table(c);
    }
}

}  // namespace groupstat
