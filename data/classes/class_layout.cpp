#include "data/classes/class_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "base/limits.h"
#include "data/classes/too_many_classes.h"
#include "data/classes/unit_of_measure.h"
#include "data/collecting/largest_values.h"

namespace groupstat {

namespace {

using ext = long double;

data_class make_class(ext lower_units, ext upper_units)
{
    data_class k;
    k.lower_units = lower_units;
    k.upper_units = upper_units;
    return k;
}

// Which of `count` classes of `width` units from `s` a value falls in. In 64-bit integers
// where the units are small enough to come out of a double exactly (rounding, not a call,
// as the baseline instruction set has none); the rest in long double.
struct class_finder {
    static constexpr double exact_units = 0x1p50;
    ext s = 0;
    ext width = 0;
    std::size_t count = 0;
    ext scale = 1;
    bool whole = false;
    std::int64_t low = 0;
    std::int64_t step = 1;
    double scale64 = 1;
};

class_finder make_finder(ext s, ext b, ext width, std::size_t count, int decimals)
{
    class_finder f;
    f.s = s;
    f.width = width;
    f.count = count;
    f.scale = power_of_ten(decimals);
    f.whole = std::fabs(s) < class_finder::exact_units && std::fabs(b) < class_finder::exact_units && decimals <= 15;
    // The 64-bit path only where its numbers hold.
    f.low = f.whole ? static_cast<std::int64_t>(s) : 0;
    f.step = f.whole ? static_cast<std::int64_t>(std::min<ext>(width, class_finder::exact_units)) : 1;
    f.scale64 = static_cast<double>(f.scale);
    return f;
}

std::size_t class_of(const class_finder& f, double v)
{
    const double u = v * f.scale64;
    if (f.whole && std::fabs(u) < class_finder::exact_units) {
        const auto x = static_cast<std::int64_t>(u + (u >= 0 ? 0.5 : -0.5));
        return std::min(static_cast<std::size_t>(std::max<std::int64_t>(x - f.low, 0) / f.step), f.count - 1);
    }
    const ext x = std::round(static_cast<ext>(v) * f.scale);
    const ext k = std::floor((x - f.s) / f.width);
    // Not a number fails both comparisons and is the first class, as below it is.
    return k > 0 ? static_cast<std::size_t>(std::min<ext>(k, static_cast<ext>(f.count - 1))) : 0;
}

// The class of the tally's count j: from its units where the tally is at the table's unit,
// exactly even where a double does not hold the value; else as class_of finds it.
std::size_t tally_class(const class_finder& f, const value_tally& tally, std::size_t j, int decimals)
{
    const ext offset = static_cast<ext>(tally.first) - f.s;
    if (tally.scale != decimals || offset < 0 || offset >= 0x1p62L || !(f.width < 0x1p62L))
        return class_of(f, tally_value(tally, j));
    const std::uint64_t units = static_cast<std::uint64_t>(offset) + j;
    return std::min<std::size_t>(units / static_cast<std::uint64_t>(f.width), f.count - 1);
}

// The observations kept, into the classes the finder finds for them.
void count_kept(data_collector& c, data_table& t, const class_finder& f)
{
    if (c.tallied) {
        // Largest first, so that each class's list of its largest fills at once.
        for (std::size_t j = c.tally.counts.size(); j-- > 0;) {
            const std::uint64_t seen = c.tally.counts[j];
            if (seen == 0)
                continue;
            const double v = tally_value(c.tally, j);
            data_class& k = t.classes[tally_class(f, c.tally, j, t.decimals)];
            k.fi += seen;
            for (std::uint64_t copy = 0; c.plan.list_largest && copy < seen && copy < limits::listed_values; ++copy)
                keep_largest(k.largest, v);
        }
        return;
    }
    for_each_value(c.values, [&](double v) {
        data_class& k = t.classes[class_of(f, v)];
        ++k.fi;
        if (c.plan.list_largest)
            keep_largest(k.largest, v);
    });
}

// What the figures are computed from exactly and the table's totals keep only as values:
// the sum in units of its scale and the extremes as read.
void keep_exact_totals(const data_collector& c, data_table& t)
{
    sum_ratio(c.sum, t.sum_p, t.sum_q);
    t.smallest_read = c.smallest;
    t.biggest_read = c.biggest;
}

}  // namespace

long double double_reach(int decimals)
{
    return static_cast<ext>(std::numeric_limits<double>::max()) * power_of_ten(decimals);
}

bool near_double_reach(const data_collector& c)
{
    // Nice classes are at most a hundred times as wide as the largest magnitude.
    constexpr double nice_reach = 128;
    const double most = std::max(std::fabs(c.smallest.value), std::fabs(c.biggest.value));
    if (c.plan.kind == plan_kind::width)
        return most + c.plan.width.value > std::numeric_limits<double>::max() / 2;
    return c.plan.kind != plan_kind::breaks && most > std::numeric_limits<double>::max() / nice_reach;
}

bool lay_out_by_width(data_collector& c, data_table& t)
{
    keep_exact_totals(c, t);
    const ext width = units_of(c.plan.width, t.decimals);
    const ext reach = double_reach(t.decimals);
    // Classes that end on the width's multiples start one unit past one.
    const ext past_multiple = c.plan.closed_right ? 1 : 0;
    if (!c.counts.empty() &&
        (std::fabs(c.first_k * width + past_multiple - 0.5L) > reach ||
         std::fabs((c.first_k + static_cast<ext>(c.counts.size())) * width + past_multiple - 0.5L) > reach))
        return false;
    for (std::size_t i = 0; i < c.counts.size(); ++i) {
        // Each class up to the next one's lower limit, which far from 0, where a long double
        // has no room for the unit, they then still meet.
        const ext lower = (c.first_k + static_cast<ext>(i)) * width + past_multiple;
        data_class k = make_class(lower, (c.first_k + static_cast<ext>(i + 1)) * width + past_multiple - 1);
        k.fi = c.counts[i];
        if (i < c.largest.size())
            k.largest = std::move(c.largest[i]);
        t.classes.push_back(std::move(k));
    }
    return true;
}

void lay_out_by_breaks(data_collector& c, data_table& t)
{
    keep_exact_totals(c, t);
    const std::vector<decimal>& b = c.plan.breaks;
    for (std::size_t j = 0; j + 1 < b.size(); ++j) {
        const ext upper = units_of(b[j + 1], t.decimals) - (j + 2 < b.size() ? 1 : 0);
        data_class k = make_class(units_of(b[j], t.decimals), upper);
        k.fi = c.counts[j];
        // Counts kept for the keys are laid out again: their largest stay.
        if (j < c.largest.size())
            k.largest = c.plan.from_kept ? c.largest[j] : std::move(c.largest[j]);
        t.classes.push_back(std::move(k));
    }
}

nice_classes choose_nice_classes(long double smallest_units, long double biggest_units, int k, int most,
                                 long double most_reach)
{
    // Widths in units, increasing: 1, 2, 5 times 10^q, and 2.5 times 10^q from q = 1, so
    // that every width is a multiple of the unit. Past twice the largest magnitude a wider
    // width changes nothing.
    const long double reach = 2 * std::max(std::fabs(smallest_units), std::fabs(biggest_units)) + 2;
    nice_classes best{1, 0, 0};
    long double best_distance = -1;
    long double power = 1;
    for (int q = 0; q < 4940 && power <= reach * 10; ++q) {
        for (const long double m : {1.0L, 2.0L, 2.5L, 5.0L}) {
            const long double width = m * power;
            if (m == 2.5L && power < 10)
                continue;
            const long double first = std::floor(smallest_units / width);
            const long double count = std::floor(biggest_units / width) - first + 1;
            const long double distance = std::fabs(count - k);
            // Boundaries half a unit outside the first and last class's limits.
            if (std::fabs(first * width - 0.5L) > most_reach || std::fabs((first + count) * width - 0.5L) > most_reach)
                continue;
            // The count nearest K; on a tie the smaller count, of the wider classes; of
            // widths that give the same count, the narrowest.
            const bool better = best_distance < 0 || distance < best_distance ||
                                (distance == best_distance && count < static_cast<long double>(best.count));
            if (count <= most && better) {
                best = {width, first * width, static_cast<std::size_t>(count)};
                best_distance = distance;
            }
        }
        power *= 10;
    }
    return best;
}

nice_classes choose_closed_classes(long double smallest_units, long double biggest_units, int k, int most,
                                   bool closed_right, long double most_reach)
{
    if (!closed_right)
        return choose_nice_classes(smallest_units, biggest_units, k, most, most_reach);
    // Classes from one unit past a multiple are those from the multiple of the values one
    // unit lower.
    nice_classes nice = choose_nice_classes(smallest_units - 1, biggest_units - 1, k, most, most_reach - 1);
    nice.start_units += 1;
    return nice;
}

long double nice_width_next(long double width_units, bool wider)
{
    long double below = 0;
    long double power = 1;
    for (int q = 0; q < 4940; ++q) {
        for (const long double m : {1.0L, 2.0L, 2.5L, 5.0L}) {
            if (m == 2.5L && power < 10)
                continue;
            const long double width = m * power;
            if (width > width_units)
                return wider ? width : below;
            if (width < width_units)
                below = width;
        }
        if (!std::isfinite(power * 10))
            break;
        power *= 10;
    }
    return wider ? 0 : below;
}

nice_classes classes_of_width(const data_collector& c, int decimals)
{
    // Classes that end on the width's multiples hold what those from them hold one unit lower.
    const ext shift = c.plan.closed_right ? 1 : 0;
    const ext width = units_of(c.plan.width, decimals);
    const ext first = std::floor((units_of(c.smallest, decimals) - shift) / width);
    const ext last = std::floor((units_of(c.biggest, decimals) - shift) / width);
    return {width, first * width + shift, static_cast<std::size_t>(last - first + 1)};
}

bool width_fits(const data_collector& c, int decimals)
{
    if (finer_than_finest_unit(c.plan.width))
        return false;
    const ext shift = c.plan.closed_right ? 1 : 0;
    const ext width = units_of(c.plan.width, decimals);
    const ext count = std::floor((units_of(c.biggest, decimals) - shift) / width) -
                      std::floor((units_of(c.smallest, decimals) - shift) / width) + 1;
    // Compared as they are: classes far apart are a huge number, not a number none.
    return count <= static_cast<ext>(c.plan.most_classes);
}

bool lay_out_by_kept_width(data_collector& c, data_table& t)
{
    const nice_classes nice = classes_of_width(c, t.decimals);
    const ext reach = double_reach(t.decimals);
    if (std::fabs(nice.start_units - 0.5L) > reach ||
        std::fabs(nice.start_units + static_cast<ext>(nice.count) * nice.width_units - 0.5L) > reach) {
        keep_exact_totals(c, t);
        return false;
    }
    lay_out_in(c, t, nice);
    return true;
}

bool lay_out_by_count(data_collector& c, data_table& t, int k)
{
    const ext s = units_of(c.smallest, t.decimals);
    const ext b = units_of(c.biggest, t.decimals);
    const nice_classes nice =
        choose_closed_classes(s, b, k, c.plan.most_classes, c.plan.closed_right, double_reach(t.decimals));
    if (nice.count == 0)
        return false;
    lay_out_in(c, t, nice);
    return true;
}

void lay_out_in(data_collector& c, data_table& t, const nice_classes& nice)
{
    keep_exact_totals(c, t);
    t.class_width_units = nice.width_units;
    for (std::size_t i = 0; i < nice.count; ++i) {
        const ext lower = nice.start_units + static_cast<ext>(i) * nice.width_units;
        t.classes.push_back(make_class(lower, nice.start_units + static_cast<ext>(i + 1) * nice.width_units - 1));
    }
    const ext b = units_of(c.biggest, t.decimals);
    count_kept(c, t, make_finder(nice.start_units, b, nice.width_units, nice.count, t.decimals));
}

}  // namespace groupstat
