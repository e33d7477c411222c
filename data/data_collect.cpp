/*
 * Gathers observations into a data_collector and turns it into a data_table. The plan decides the
 * storage: counts that grow for a width, fixed counts for breaks, and a tally or plain list of
 * values for a count or a rule, whose class bounds depend on the final extremes. make_collector
 * comes first, then collect or collect_all; merge_into joins two collectors of the same plan, and
 * finish_collecting comes last, as it moves lists out of the collector. A decimal sum in 128-bit
 * units runs alongside and gives way to a compensated one when a term is inexact or the units grow
 * too large.
 */
#include "data/data_collect.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/format.h"
#include "console/console.h"
#include "data/class_rules.h"

namespace groupstat {

namespace {

using ext = long double;

// Limits only the list of values outside the breaks; the count of them goes on past it.
constexpr std::size_t outside_kept = 10;

// 10^18 is the last power of ten that a signed 64-bit integer holds, so this also bounds the index
// into powers_of_ten64.
constexpr int most_fast_scale = 18;

void add(exact_sum& s, const decimal& x)
{
    // The common case: the scale of the sum so far. 2^64 terms below 10^18 fit 128 bits.
    if (s.exact && x.exact && x.scale == s.scale) {
        s.units += x.mantissa;
        return;
    }
    // Sum and term are brought to the larger scale in local copies, so a failed attempt leaves s
    // intact for the fallback. For example 12.5 (125 at scale 1) plus 0.25 (25 at scale 2) becomes
    // 1250 + 25 = 1275 at scale 2. The bound of 2^120 leaves room for one more factor of ten and
    // the addition.
    if (s.exact && x.exact) {
        int128 units = s.units;
        bool fits = true;
        for (int k = s.scale; k < x.scale && fits; ++k) {
            fits = units < int128{1} << 120 && units > -(int128{1} << 120);
            units *= 10;
        }
        int128 term = x.mantissa;
        for (int k = x.scale; k < std::max(s.scale, x.scale) && fits; ++k)
            term *= 10;
        if (fits && term < int128{1} << 120 && term > -(int128{1} << 120)) {
            s.units = units + term;
            s.scale = std::max(s.scale, x.scale);
            return;
        }
    }
    // The units must be read while exact is still set, since sum_value returns the approximate
    // pair once it is not. There is no way back in add: later terms, exact ones too, go through
    // the compensated sum.
    if (s.exact) {
        s.approx = sum_value(s);
        s.exact = false;
    }
    // Neumaier's compensated sum.
    const ext v = x.value;
    const ext t = s.approx + v;
    // What rounding drops from t is recovered from the larger operand: if 1e20 + 1 rounds to 1e20,
    // then (1e20 - 1e20) + 1 puts the lost 1 into the compensation.
    s.compensation += std::fabs(s.approx) >= std::fabs(v) ? (s.approx - t) + v : (v - t) + s.approx;
    s.approx = t;
}

// Keeps the list in descending order, with duplicates; a new value goes after its equals. Once the
// list is full, a value no greater than its last is turned away without a search.
void keep_largest(std::vector<double>& largest, double v)
{
    if (largest.size() == static_cast<std::size_t>(listed_values) && v <= largest.back())
        return;
    largest.insert(std::upper_bound(largest.begin(), largest.end(), v, std::greater<>()), v);
    if (largest.size() > static_cast<std::size_t>(listed_values))
        largest.pop_back();
}

// Class k holds k * width <= x < (k + 1) * width, and counts is an unbroken run of classes from
// first_k, empty ones included. Once too_many is set nothing more is counted here, while collect
// still tracks the extremes that the final message needs.
void count_by_width(data_collector& c, const decimal& x)
{
    if (c.too_many)
        return;
    // Most observations fall in a class already counted: found in 64 bits.
    if (std::int64_t k64 = 0; !c.counts.empty() && floor_quotient64(x, c.plan.width, k64)) {
        const std::int64_t offset = k64 - c.first_k64;
        // first_k64 is set to 0 when first_k reaches 9e18 in size, so the comparison of the two
        // keeps such a run out of the 64-bit path.
        if (offset >= 0 && static_cast<std::uint64_t>(offset) < c.counts.size() &&
            c.first_k == static_cast<ext>(c.first_k64)) {
            const auto i = static_cast<std::size_t>(offset);
            ++c.counts[i];
            if (c.plan.list_largest)
                keep_largest(c.largest[i], x.value);
            return;
        }
    }
    const ext k = floor_quotient(x, c.plan.width);
    if (c.counts.empty()) {
        c.first_k = k;
        c.first_k64 = std::fabs(k) < 9e18L ? static_cast<std::int64_t>(k) : 0;
        c.counts.assign(1, 0);
        c.largest.assign(1, {});
    }
    if (k < c.first_k) {
        // Compared before any conversion: classes far apart are a huge number.
        if (static_cast<ext>(c.counts.size()) + (c.first_k - k) > static_cast<ext>(c.plan.most_classes)) {
            c.too_many = true;
            return;
        }
        // The run grows at the front: with first_k 10 and k 7, three empty classes go in and
        // first_k becomes 7. counts and largest must grow together, as one index serves both.
        const auto more = static_cast<std::size_t>(c.first_k - k);
        c.counts.insert(c.counts.begin(), more, 0);
        c.largest.insert(c.largest.begin(), more, {});
        c.first_k = k;
        c.first_k64 = std::fabs(k) < 9e18L ? static_cast<std::int64_t>(k) : 0;
    }
    // As above, the offset is tested in long double, so the conversion to an index below is in
    // range.
    const ext offset = k - c.first_k;
    if (offset >= static_cast<ext>(c.plan.most_classes)) {
        c.too_many = true;
        return;
    }
    const auto i = static_cast<std::size_t>(offset);
    if (i >= c.counts.size()) {
        c.counts.resize(i + 1, 0);
        c.largest.resize(i + 1);
    }
    ++c.counts[i];
    if (c.plan.list_largest)
        keep_largest(c.largest[i], x.value);
}

// The class between breaks that holds x, or -1: B(j) <= x < B(j+1), the last one closed.
int break_class(const std::vector<decimal>& breaks, const decimal& x)
{
    if (compare(x, breaks.front()) < 0 || compare(x, breaks.back()) > 0)
        return -1;
    const auto above = std::upper_bound(breaks.begin(), breaks.end(), x,
                                        [](const decimal& a, const decimal& b) { return compare(a, b) < 0; });
    // With breaks 0, 10, 20, x = 10 has the bound at index 2 and gives class 1; x = 20 has it at
    // the end, index 3, and the minimum brings 2 back to class 1. The binary search needs the
    // breaks in ascending order.
    const auto j = static_cast<int>(above - breaks.begin()) - 1;
    return std::min(j, static_cast<int>(breaks.size()) - 2);
}

// x counted in units of 10^-decimals: 2.5, mantissa 25 at scale 1, is 250 units at two decimals.
// An inexact value is rounded to the nearest whole unit instead.
ext units_of(const decimal& x, int decimals)
{
    if (x.exact)
        return static_cast<ext>(x.mantissa) * power_of_ten(decimals - x.scale);
    return std::round(static_cast<ext>(x.value) * power_of_ten(decimals));
}

// Classes start at multiples of the width, not at the smallest value: 12..47 by width 10 touches
// classes 1 to 4, so 4 classes. The cap comes before the conversion, since a huge count would not
// fit an int.
int width_classes(ext smallest_units, ext biggest_units, ext width_units)
{
    const ext count = std::floor(biggest_units / width_units) - std::floor(smallest_units / width_units) + 1;
    return count > max_data_classes * 10.0L ? max_data_classes * 10 : static_cast<int>(count);
}

[[noreturn]] void too_many_classes(const data_collector& c, int decimals)
{
    const ext s = units_of(c.smallest, decimals);
    const ext b = units_of(c.biggest, decimals);
    const ext width = units_of(c.plan.width, decimals);
    // The narrowest width that fits lies between these two; steps that double find a width
    // that fits, then halving steps come back to the narrowest.
    const auto fits = [&](ext w) { return width_classes(s, b, w) <= c.plan.most_classes; };
    // This start can be too narrow because classes are aligned to multiples. For 5..24 in at most
    // 2 classes it is 10, which needs 3; adding 1 and then 2 reaches 13, which fits, and the steps
    // back to 11 and 12 fail, so 13 is suggested.
    ext fitting = std::max<ext>(1, std::ceil((b - s + 1) / c.plan.most_classes));
    ext step = 1;
    while (!fits(fitting)) {
        fitting = std::ceil(fitting + step);
        step *= 2;
    }
    while (step >= 2) {
        step /= 2;
        if (fitting - step >= 1 && fits(std::ceil(fitting - step)))
            fitting = std::ceil(fitting - step);
    }
    const ext scale = power_of_ten(decimals);
    const int needed = width_classes(s, b, width);
    // A count at the cap of width_classes is no longer the real one, hence the "more than".
    report("--width " + double_text(static_cast<double>(width / scale)) + " needs " +
           (needed >= max_data_classes * 10 ? "more than " : "") + std::to_string(needed) + " classes for " +
           double_text(c.smallest.value) + ".." + double_text(c.biggest.value) + "; at most " +
           std::to_string(c.plan.most_classes) + " fit; try --width " +
           double_text(static_cast<double>(fitting / scale)));
    throw run_stopped{2};
}

// Both bounds belong to the class and are in units of the table's last decimal.
data_class make_class(ext lower_units, ext upper_units)
{
    data_class k;
    k.lower_units = lower_units;
    k.upper_units = upper_units;
    return k;
}

// With width 0.5 and one decimal the width is 5 units, so class 3 runs from 15 to 19, shown as
// 1.5..1.9. The lists of largest values are moved, not copied, out of the collector.
void lay_out_by_width(data_collector& c, data_table& t)
{
    const ext width = units_of(c.plan.width, t.decimals);
    for (std::size_t i = 0; i < c.counts.size(); ++i) {
        const ext lower = (c.first_k + static_cast<ext>(i)) * width;
        data_class k = make_class(lower, lower + width - 1);
        k.fi = c.counts[i];
        k.largest = std::move(c.largest[i]);
        t.classes.push_back(std::move(k));
    }
}

void lay_out_by_breaks(data_collector& c, data_table& t)
{
    const std::vector<decimal>& b = c.plan.breaks;
    for (std::size_t j = 0; j + 1 < b.size(); ++j) {
        // Each class but the last stops one unit short of the next break, matching break_class:
        // breaks 0, 10, 20 without decimals give 0..9 and 10..20.
        const ext upper = units_of(b[j + 1], t.decimals) - (j + 2 < b.size() ? 1 : 0);
        data_class k = make_class(units_of(b[j], t.decimals), upper);
        k.fi = c.counts[j];
        k.largest = std::move(c.largest[j]);
        t.classes.push_back(std::move(k));
    }
}

// At most K classes of width ceil((largest - smallest + u) / K) from the smallest.
void lay_out_by_count(data_collector& c, data_table& t, int k)
{
    const ext s = units_of(c.smallest, t.decimals);
    const ext b = units_of(c.biggest, t.decimals);
    // The + 1 counts the smallest unit itself. For 1..10 and k = 7 the width is ceil(10 / 7) = 2
    // and the count floor(9 / 2) + 1 = 5, so rounding the width up can leave fewer than k classes.
    // k must be positive.
    const ext width = std::ceil((b - s + 1) / k);
    const auto count = static_cast<std::size_t>(std::floor((b - s) / width)) + 1;
    for (std::size_t i = 0; i < count; ++i) {
        const ext lower = s + static_cast<ext>(i) * width;
        t.classes.push_back(make_class(lower, lower + width - 1));
    }
    const ext scale = power_of_ten(t.decimals);
    // In 64-bit integers where the units are small enough to come out of a double exactly
    // (rounding, not a call, as the baseline instruction set has none); the rest in long double.
    constexpr double exact_units = 0x1p50;
    const bool whole = std::fabs(s) < exact_units && std::fabs(b) < exact_units && t.decimals <= 15;
    const auto low = static_cast<std::int64_t>(s);
    const auto step = static_cast<std::int64_t>(std::min<ext>(width, exact_units));
    const auto scale64 = static_cast<double>(scale);
    // Rounds to the nearest unit before dividing, as a decimal value times a power of ten can land
    // just below its unit: 1.15 * 100 gives 114.99999999999999 in double, which truncation alone
    // would make 114. Results past either end are held in the first or last class.
    const auto class_of = [&](double v) {
        const double u = v * scale64;
        if (whole && std::fabs(u) < exact_units) {
            const auto x = static_cast<std::int64_t>(u + (u >= 0 ? 0.5 : -0.5));
            return std::min(static_cast<std::size_t>(std::max<std::int64_t>(x - low, 0) / step), count - 1);
        }
        const ext x = std::round(static_cast<ext>(v) * scale);
        return static_cast<std::size_t>(std::clamp<ext>(std::floor((x - s) / width), 0, count - 1));
    };
    if (c.tallied) {
        // Largest first, so that each class's list of its largest fills at once.
        for (std::size_t j = c.tally.counts.size(); j-- > 0;) {
            const std::uint64_t seen = c.tally.counts[j];
            if (seen == 0)
                continue;
            const double v = tally_value(c.tally, j);
            data_class& k = t.classes[class_of(v)];
            k.fi += seen;
            // Copies beyond listed_values could not stay in the list, so a value seen a billion
            // times costs no more than that many insertions.
            for (std::uint64_t copy = 0; c.plan.list_largest && copy < seen && copy < listed_values; ++copy)
                keep_largest(k.largest, v);
        }
        return;
    }
    for (double v : c.values) {
        data_class& k = t.classes[class_of(v)];
        ++k.fi;
        if (c.plan.list_largest)
            keep_largest(k.largest, v);
    }
}

// The tally takes no more room than the values would, beyond a small start.
constexpr std::size_t tally_room = 1 << 16;

// The + 1 stands for the observation being kept, as collect raises n only after keep_value. The
// limit stays at 65536 counts until n passes 65535, then grows with n.
std::size_t tally_most(const data_collector& c) { return std::max<std::size_t>(tally_room, c.n + 1); }

// From the tally to the values, once it would take more room than they do.
void untally(data_collector& c)
{
    tally_expand(c.tally, c.values);
    c.tally = {};
    c.tallied = false;
}

// The observation for a rule or a count: in the tally while it fits, else as a value.
void keep_value(data_collector& c, const decimal& x)
{
    if (c.tallied) {
        // An empty tally takes the scale of x; otherwise the finer scale wins, so 2.25 arriving at
        // a tally of scale 1 has it rescaled to 2 and is added as 225 units.
        const int scale = c.tally.counts.empty() ? x.scale : std::max(c.tally.scale, x.scale);
        std::int64_t units = 0;
        // The order of the tests matters: the scale is checked before it indexes the powers, and
        // the tally is rescaled before units at the new scale are added. A failure at any step
        // expands the tally and then stores x as a value, so a failed tally_add must not have
        // counted x.
        if (x.exact && scale <= 18 && tally_rescale(c.tally, scale, tally_most(c)) &&
            !__builtin_mul_overflow(x.mantissa, powers_of_ten64[scale - x.scale], &units) &&
            tally_add(c.tally, units, tally_most(c)))
            return;
        untally(c);
    }
    c.values.push_back(x.value);
}

}  // namespace

long double sum_value(const exact_sum& s)
{
    if (!s.exact)
        return s.approx + s.compensation;
    // Whole units and the scale divided separately, so a huge sum does not lose its digits.
    const int128 p = [&] {
        int128 q = 1;
        for (int k = 0; k < s.scale; ++k)
            q *= 10;
        return q;
    }();
    // For 12345 at scale 2 this gives 123 and 45, hence 123.45. Division truncates toward zero, so
    // a negative sum has both parts negative and they still add up.
    const int128 whole = s.units / p;
    const int128 part = s.units % p;
    return static_cast<ext>(whole) + static_cast<ext>(part) / static_cast<ext>(p);
}

// The sum of all x - origin, in units of 10^-decimals. For 1000.1, 1000.2 and 1000.4 with origin
// 10001 at one decimal it is 30007 - 30003 = 4. Subtracting as integers keeps the small difference
// that two large rounded numbers would lose; the limit on offset lets it convert to 128 bits.
long double shifted_sum(const exact_sum& s, std::uint64_t n, long double origin_units, int decimals)
{
    const long double offset = static_cast<ext>(n) * origin_units;
    if (s.exact && s.scale <= decimals && std::fabs(offset) < 1e36L) {
        int128 units = s.units;
        bool fits = true;
        for (int k = s.scale; k < decimals && fits; ++k) {
            fits = units < int128{1} << 120 && units > -(int128{1} << 120);
            units *= 10;
        }
        if (fits)
            return static_cast<ext>(units - static_cast<int128>(offset));
    }
    return sum_value(s) * power_of_ten(decimals) - offset;
}

// Breaks fix the number of classes in advance, so at least two are needed. For the other kinds the
// storage fills as values arrive.
data_collector make_collector(const class_plan& plan)
{
    data_collector c;
    c.plan = plan;
    if (plan.kind == plan_kind::breaks) {
        c.counts.assign(plan.breaks.size() - 1, 0);
        c.largest.assign(plan.breaks.size() - 1, {});
    }
    return c;
}

void collect(data_collector& c, const decimal& x)
{
    if (c.plan.kind == plan_kind::breaks) {
        const int j = break_class(c.plan.breaks, x);
        // A value outside the breaks is left out of n, the sum and the extremes, but its scale
        // still counts toward the decimals of the table.
        if (j < 0) {
            if (c.outside_first.size() < outside_kept)
                c.outside_first.push_back(x.value);
            ++c.outside;
            c.max_scale = std::max(c.max_scale, x.scale);
            return;
        }
        ++c.counts[static_cast<std::size_t>(j)];
        if (c.plan.list_largest)
            keep_largest(c.largest[static_cast<std::size_t>(j)], x.value);
    } else if (c.plan.kind == plan_kind::width) {
        count_by_width(c, x);
    } else {
        keep_value(c, x);
    }
    // The first value sets both extremes, so these tests must run before n is raised.
    if (c.n == 0 || compare(x, c.smallest) < 0)
        c.smallest = x;
    if (c.n == 0 || compare(x, c.biggest) > 0)
        c.biggest = x;
    ++c.n;
    c.max_scale = std::max(c.max_scale, x.scale);
    add(c.sum, x);
}

namespace {

// x in units of 10^-scale, when exact and 64 bits hold it.
bool units_at(const decimal& x, int scale, std::int64_t& units)
{
    // A value with more decimals than scale is refused, as it may not be a whole number of units.
    // The tests on scale come first because they keep the index into the powers in range.
    return x.exact && x.scale <= scale && scale - x.scale <= most_fast_scale &&
           !__builtin_mul_overflow(x.mantissa, powers_of_ten64[scale - x.scale], &units);
}

// Whether the next values can take the fast way, and its constants.
void prepare_fast(data_collector& c)
{
    // Cleared first, so that each early return below leaves the fast way off. It is offered only
    // when the sum and both extremes can be held in units of one scale.
    c.fast = false;
    const int scale = c.sum.scale;
    if (c.n == 0 || !c.sum.exact || scale > most_fast_scale || c.plan.kind == plan_kind::breaks ||
        !units_at(c.smallest, scale, c.smallest_units) || !units_at(c.biggest, scale, c.biggest_units))
        return;
    c.fast_scale = scale;
    if (c.plan.kind == plan_kind::width) {
        // floor(x / w) = floor(units 10^sw / (mw 10^scale)), the common power taken out.
        const decimal& w = c.plan.width;
        if (!w.exact || w.scale > most_fast_scale || c.too_many || c.counts.empty() ||
            c.first_k != static_cast<ext>(c.first_k64))
            return;
        // With units at scale 2 and width 0.5, the divisor is 5 * 10 = 50, and 1.25 gives 125 /
        // 50, class 2. With units at scale 0 and width 0.25, the units are multiplied by 100 and
        // divided by 25, so 3 gives 300 / 25 = 12.
        if (w.scale <= scale) {
            c.fast_times = 1;
            if (__builtin_mul_overflow(w.mantissa, powers_of_ten64[scale - w.scale], &c.fast_over))
                return;
        } else {
            c.fast_times = powers_of_ten64[w.scale - scale];
            c.fast_over = w.mantissa;
        }
    }
    // One units value serves both as tally position and as term of the sum, so their scales must
    // agree.
    if ((c.plan.kind == plan_kind::count || c.plan.kind == plan_kind::rule) &&
        (!c.tallied || c.tally.counts.empty() || c.tally.scale != scale))
        return;
    c.fast = true;
}

// The fast way for one value; false when it must go the general way.
bool collect_fast(data_collector& c, const decimal& x)
{
    std::int64_t units = 0;
    if (!units_at(x, c.fast_scale, units))
        return false;
    if (c.plan.kind == plan_kind::width) {
        std::int64_t scaled = 0;
        if (__builtin_mul_overflow(units, c.fast_times, &scaled))
            return false;
        std::int64_t k = scaled / c.fast_over;
        // For -7 over 5 the division gives -1 with remainder -2, and the step down gives the
        // floor, -2.
        if (scaled % c.fast_over < 0)
            --k;  // floor, not toward zero
        // In unsigned arithmetic a class before the first wraps to a huge offset, so the single
        // comparison below catches both ends. The tally position further down works the same way.
        const auto offset = static_cast<std::uint64_t>(k) - static_cast<std::uint64_t>(c.first_k64);
        if (offset >= c.counts.size())
            return false;
        ++c.counts[offset];
        if (c.plan.list_largest)
            keep_largest(c.largest[offset], x.value);
    } else {
        const auto offset = static_cast<std::uint64_t>(units) - static_cast<std::uint64_t>(c.tally.first);
        if (offset >= c.tally.counts.size())
            return false;
        ++c.tally.counts[offset];
        ++c.tally.n;
    }
    // The units and the decimal must change together: the units serve the next comparison here,
    // the decimal serves collect and the table.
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

void collect_all(data_collector& c, std::span<const observation> xs)
{
    for (const observation& o : xs) {
        if (c.fast && collect_fast(c, o.value))
            continue;
        collect(c, o.value);
        // collect may change the sum's scale, the first class, the extremes or the tally, all of
        // which the fast constants rest on, and it does not refresh them itself.
        prepare_fast(c);
    }
}

namespace {

// Both sums exact, at the larger scale, while 120 bits hold them as add() allows.
bool add_sums(exact_sum& into, const exact_sum& from)
{
    if (!into.exact || !from.exact)
        return false;
    const int scale = std::max(into.scale, from.scale);
    const auto rescaled = [scale](int128 units, int at, int128& out) {
        for (; at < scale; ++at) {
            if (units >= int128{1} << 120 || units <= -(int128{1} << 120))
                return false;
            units *= 10;
        }
        out = units;
        return true;
    };
    int128 a = 0;
    int128 b = 0;
    if (!rescaled(into.units, into.scale, a) || !rescaled(from.units, from.scale, b) || b >= int128{1} << 120 ||
        b <= -(int128{1} << 120))
        return false;
    // into is written only after both rescalings succeed, so a refusal leaves it unchanged.
    into.units = a + b;
    into.scale = scale;
    return true;
}

// Enough for the joint list, since a value cut from its own list had listed_values others at least
// as large.
void merge_largest(std::vector<double>& into, const std::vector<double>& from)
{
    for (const double v : from)
        keep_largest(into, v);
}

// The classes of a width: the range of both, too many when that is, as one collector
// would have found.
void merge_width(data_collector& into, data_collector& from)
{
    if (from.too_many)
        into.too_many = true;
    if (into.too_many || from.counts.empty())
        return;
    if (into.counts.empty()) {
        into.first_k = from.first_k;
        into.first_k64 = from.first_k64;
        into.counts = std::move(from.counts);
        into.largest = std::move(from.largest);
        return;
    }
    // Classes 2..4 and 6..7 give low 2 and high 8, six classes with class 5 empty, and the second
    // run is added from offset 4. The range is tested before anything is resized.
    const ext low = std::min(into.first_k, from.first_k);
    const ext high = std::max(into.first_k + static_cast<ext>(into.counts.size()),
                              from.first_k + static_cast<ext>(from.counts.size()));
    if (high - low > static_cast<ext>(into.plan.most_classes)) {
        into.too_many = true;
        return;
    }
    if (low < into.first_k) {
        const auto more = static_cast<std::size_t>(into.first_k - low);
        into.counts.insert(into.counts.begin(), more, 0);
        into.largest.insert(into.largest.begin(), more, {});
        into.first_k = low;
        into.first_k64 = std::fabs(low) < 9e18L ? static_cast<std::int64_t>(low) : 0;
    }
    into.counts.resize(static_cast<std::size_t>(high - low), 0);
    into.largest.resize(into.counts.size());
    const auto offset = static_cast<std::size_t>(from.first_k - low);
    for (std::size_t i = 0; i < from.counts.size(); ++i) {
        into.counts[offset + i] += from.counts[i];
        merge_largest(into.largest[offset + i], from.largest[i]);
    }
}

}  // namespace

// False means the sums could not be joined exactly, and then neither collector has been changed.
// On true, from may have had its storage moved out and should not be used further. Nothing checks
// that the plans agree, yet the counts are matched by index, so they must.
bool merge_into(data_collector& into, data_collector& from)
{
    if (from.n == 0 && from.outside == 0)
        return true;
    // The sum is joined in a copy first, since it is the only step that can refuse the merge.
    exact_sum sum = into.sum;
    if (from.n > 0 && !add_sums(sum, from.sum))
        return false;
    if (from.n > 0) {
        if (into.n == 0 || compare(from.smallest, into.smallest) < 0)
            into.smallest = from.smallest;
        if (into.n == 0 || compare(from.biggest, into.biggest) > 0)
            into.biggest = from.biggest;
        into.sum = sum;
    }
    into.n += from.n;
    into.max_scale = std::max(into.max_scale, from.max_scale);
    switch (into.plan.kind) {
    case plan_kind::width:
        merge_width(into, from);
        break;
    case plan_kind::breaks:
        for (std::size_t j = 0; j < into.counts.size(); ++j) {
            into.counts[j] += from.counts[j];
            merge_largest(into.largest[j], from.largest[j]);
        }
        into.outside += from.outside;
        // The values of into come first, so merging parts in input order keeps the earliest ones.
        for (const double v : from.outside_first)
            if (into.outside_first.size() < outside_kept)
                into.outside_first.push_back(v);
        break;
    case plan_kind::count:
    case plan_kind::rule:
        // n already includes both parts here, so the tally may take as much room as their values
        // together. If the tallies cannot be joined, both sides end up as plain values in into.
        if (into.tallied && from.tallied && tally_merge(into.tally, from.tally, tally_most(into)))
            break;
        if (into.tallied)
            untally(into);
        if (from.tallied)
            tally_expand(from.tally, into.values);
        else
            into.values.insert(into.values.end(), from.values.begin(), from.values.end());
        break;
    }
    prepare_fast(into);
    return true;
}

// Uses the finest scale among the values, the width and the breaks, so that bounds fall on whole
// units, unless the plan sets the decimals itself. Call it once per collector, as the layouts by
// width and by breaks move the lists of largest values out.
data_table finish_collecting(data_collector& c)
{
    data_table t;
    int decimals = c.max_scale;
    if (c.plan.kind == plan_kind::width)
        decimals = std::max(decimals, c.plan.width.scale);
    for (const decimal& b : c.plan.breaks)
        decimals = std::max(decimals, b.scale);
    if (c.plan.unit_decimals >= 0)
        decimals = c.plan.unit_decimals;
    t.decimals = std::min(decimals, 18);
    t.n = c.n;
    t.sum = sum_value(c.sum);
    t.smallest = c.smallest.value;
    t.biggest = c.biggest.value;
    t.outside = c.outside;
    t.outside_first = c.outside_first;
    t.rule = c.plan.kind == plan_kind::width    ? class_rule::width
             : c.plan.kind == plan_kind::breaks ? class_rule::breaks
             : c.plan.kind == plan_kind::count  ? class_rule::count
                                                : c.plan.rule;
    switch (c.plan.kind) {
    case plan_kind::width:
        // Reported only now, when the extremes cover all the observations and a fitting width can
        // be worked out.
        if (c.too_many)
            too_many_classes(c, t.decimals);
        lay_out_by_width(c, t);
        break;
    case plan_kind::breaks:
        lay_out_by_breaks(c, t);
        break;
    case plan_kind::count:
        t.rule_k = c.plan.count;
        lay_out_by_count(c, t, c.plan.count);
        break;
    case plan_kind::rule:
        // rule_k keeps the number the rule asked for, even when most_classes limits the layout to
        // fewer.
        t.rule_k = c.tallied ? rule_classes(c.plan.rule, c.tally) : rule_classes(c.plan.rule, c.values);
        lay_out_by_count(c, t, std::min(t.rule_k, c.plan.most_classes));
        break;
    }
    if (!t.classes.empty()) {
        // The first lower bound is the origin from which compute_data_figures measures midpoints,
        // so the shifted sum has to use the same one.
        t.origin_units = t.classes.front().lower_units;
        t.shifted_sum_units = shifted_sum(c.sum, c.n, t.origin_units, t.decimals);
    }
    return t;
}

}  // namespace groupstat
