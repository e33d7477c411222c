#include "data/data_figures.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace groupstat {

namespace {

using ext = long double;
constexpr double undefined = std::numeric_limits<double>::quiet_NaN();

void compute_columns(data_table& t)
{
    const ext unit = 1 / power_of_ten(t.decimals);
    std::uint64_t g = 0;
    for (data_class& c : t.classes) {
        // Units are whole numbers: each conversion rounds once.
        c.from = static_cast<double>(c.lower_units * unit);
        c.to = static_cast<double>(c.upper_units * unit);
        c.lower = static_cast<double>((2 * c.lower_units - 1) * unit / 2);
        c.upper = static_cast<double>((2 * c.upper_units + 1) * unit / 2);
        c.xi = static_cast<double>((c.lower_units + c.upper_units) * unit / 2);
        g += c.fi;
        c.gi = g;
        c.si = t.n == 0 ? undefined : static_cast<double>(static_cast<ext>(c.fi) / static_cast<ext>(t.n));
    }
}

ext class_width(const data_class& c) { return static_cast<ext>(c.upper) - static_cast<ext>(c.lower); }

// L + (p n - F) / f W in the first class whose cumulative frequency reaches p n.
double quantile(const data_table& t, ext p)
{
    const ext target = p * static_cast<ext>(t.n);
    std::uint64_t before = 0;
    for (const data_class& c : t.classes) {
        if (c.fi > 0 && static_cast<ext>(c.gi) >= target)
            return static_cast<double>(c.lower +
                                       (target - static_cast<ext>(before)) / static_cast<ext>(c.fi) * class_width(c));
        before = c.gi;
    }
    return undefined;
}

// Mo = L + d1 / (d1 + d2) W in the first class of the largest frequency, the
// frequencies beyond the ends 0.
double mode(const data_table& t)
{
    std::size_t best = 0;
    for (std::size_t i = 1; i < t.classes.size(); ++i)
        if (t.classes[i].fi > t.classes[best].fi)
            best = i;
    const data_class& c = t.classes[best];
    const ext f = static_cast<ext>(c.fi);
    const ext before = best == 0 ? 0 : static_cast<ext>(t.classes[best - 1].fi);
    const ext after = best + 1 == t.classes.size() ? 0 : static_cast<ext>(t.classes[best + 1].fi);
    const ext d1 = f - before;
    const ext d2 = f - after;
    if (d1 + d2 == 0)
        return undefined;
    return static_cast<double>(c.lower + d1 / (d1 + d2) * class_width(c));
}

}  // namespace

void compute_data_figures(data_table& t)
{
    compute_columns(t);
    const ext n = static_cast<ext>(t.n);
    t.r = static_cast<double>(static_cast<ext>(t.biggest) - t.smallest);
    const ext xbar = t.sum / n;
    t.xbar = static_cast<double>(xbar);

    // In units from the exact origin: midpoints are small multiples of half a unit there.
    // The grouped mean first, then squared deviations from it: no cancellation.
    const ext unit = 1 / power_of_ten(t.decimals);
    const ext shifted_xbar = t.shifted_sum_units / n;
    const auto shifted_xi = [&](const data_class& c) { return (c.lower_units + c.upper_units) / 2 - t.origin_units; };
    ext grouped_sum = 0;
    ext absolute = 0;
    for (const data_class& c : t.classes) {
        grouped_sum += static_cast<ext>(c.fi) * shifted_xi(c);
        absolute += static_cast<ext>(c.fi) * std::fabs(shifted_xi(c) - shifted_xbar);
    }
    const ext grouped_mean = grouped_sum / n;
    ext squares = 0;
    for (const data_class& c : t.classes) {
        const ext deviation = shifted_xi(c) - grouped_mean;
        squares += static_cast<ext>(c.fi) * deviation * deviation;
    }
    squares *= unit * unit;
    t.d = static_cast<double>(absolute / n * unit);
    if (t.n > 1) {
        const ext s2 = squares / (n - 1);
        t.s2 = static_cast<double>(s2);
        t.s = static_cast<double>(std::sqrt(s2));
        t.cu = xbar == 0 ? undefined : static_cast<double>(std::sqrt(s2) / xbar);
    } else {
        t.s2 = t.s = t.cu = undefined;
    }
    t.mod = mode(t);
    t.median = quantile(t, 0.5L);
    t.q1 = quantile(t, 0.25L);
    t.q3 = quantile(t, 0.75L);
}

std::string fixed_text(double value, int decimals)
{
    char buf[64];
    const int length = std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    if (length > 0 && static_cast<std::size_t>(length) < sizeof buf)
        return buf;
    return std::to_string(value);
}

}  // namespace groupstat
