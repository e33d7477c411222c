#include "data/data_figures.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <span>
#include <vector>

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

// The first class with observations whose cumulative frequency reaches p n; the last
// class when none does.
std::size_t quantile_class(const data_table& t, ext p)
{
    const ext target = p * static_cast<ext>(t.n);
    std::size_t k = 0;
    while (k + 1 < t.classes.size() && (t.classes[k].fi == 0 || static_cast<ext>(t.classes[k].gi) < target))
        ++k;
    return k;
}

// L + (p n - F) / f W in that class.
double quantile(const data_table& t, ext p, std::size_t k)
{
    const data_class& c = t.classes[k];
    const ext target = p * static_cast<ext>(t.n);
    const ext before = k == 0 ? 0 : static_cast<ext>(t.classes[k - 1].gi);
    if (c.fi == 0 || static_cast<ext>(c.gi) < target)
        return undefined;
    return static_cast<double>(c.lower + (target - before) / static_cast<ext>(c.fi) * class_width(c));
}

// Mo = L + d1 / (d1 + d2) W in the modal class.
double mode(const data_table& t)
{
    const data_class& c = t.classes[t.mode.index];
    const ext d1 = static_cast<ext>(t.mode.f - t.mode.before);
    const ext d2 = static_cast<ext>(t.mode.f - t.mode.after);
    if (d1 + d2 == 0)
        return undefined;
    return static_cast<double>(c.lower + d1 / (d1 + d2) * class_width(c));
}

// Decided once, for the figures and every output that shows where they come from.
void choose_classes(data_table& t)
{
    std::vector<std::uint64_t> fi;
    fi.reserve(t.classes.size());
    for (const data_class& c : t.classes)
        fi.push_back(c.fi);
    t.mode = choose_modal_class(std::span<const std::uint64_t>(fi));
    t.median_class = quantile_class(t, 0.5L);
    t.q1_class = quantile_class(t, 0.25L);
    t.q3_class = quantile_class(t, 0.75L);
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
    choose_classes(t);
    t.mod = mode(t);
    t.median = quantile(t, 0.5L, t.median_class);
    t.q1 = quantile(t, 0.25L, t.q1_class);
    t.q3 = quantile(t, 0.75L, t.q3_class);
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
