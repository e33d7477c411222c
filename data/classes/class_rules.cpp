/*
 * Turns the size, range, moments and quartiles of a sample into a number of classes K. The public
 * functions that compute K all end in one switch, rule_k, and differ in how they supply what it
 * asks for: from kept values, from a tally's counts, from a few places in order, or from values
 * played again. Moments and quantiles go in as callables, so a rule that does not need them costs
 * no extra pass. K comes back without the output's limit; take_rule_k applies it and records
 * whether it cut anything.
 */
#include "data/classes/class_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "base/limits.h"
#include "data/collecting/value_order.h"

namespace groupstat {

namespace {

using ext = long double;

struct moments {
    ext mean = 0;
    ext m2 = 0;  // sum of squared deviations / n
    ext m3 = 0;
};

// In the order the values came, as the sums of the moments depend on it: `each(fn)`
// hands fn every value in that order, once for each of the two passes.
template <class Each>
moments moments_over(ext n, Each each)
{
    // Two passes, as the deviations need the finished mean: for 1, 2, 6 the mean is 3, m2 is (4 +
    // 1 + 9) / 3 and m3 is (-8 - 1 + 27) / 3 = 6. n divides, so it must be the number of values
    // handed out and not 0.
    moments m;
    each([&](double v) { m.mean += v; });
    m.mean /= n;
    each([&](double v) {
        const ext dv = v - m.mean;
        m.m2 += dv * dv;
        m.m3 += dv * dv * dv;
    });
    m.m2 /= n;
    m.m3 /= n;
    return m;
}

moments moments_of(const compact_values& values)
{
    return moments_over(static_cast<ext>(values.size()), [&values](const auto& fn) { for_each_value(values, fn); });
}

// The p quantile of type 7: x[h] + (h - floor h) (x[h + 1] - x[h]), h = (n - 1) p.
ext type7(const compact_values& values, ext p)
{
    // For 1, 2, 4, 8 and p = 0.25, h is 0.75, so low is 0 and the result 1 + 0.75 (2 - 1) = 1.75.
    const ext h = static_cast<ext>(values.size() - 1) * p;
    const auto low = static_cast<std::uint64_t>(std::floor(h));
    const order_pair pair = kth_smallest(values, low);
    const ext below = pair.at;
    // The last place has no neighbour to blend with, as with a single value, where h is 0.
    if (low + 1 >= values.size())
        return below;
    const ext above = pair.next;
    return below + (h - static_cast<ext>(low)) * (above - below);
}

// K as the formula gives it, at least 1; what the output takes is held to where the table
// is made, so that the table can say the rule asked for more.
int bounded(ext k)
{
    // An infinite k or not-a-number gives 1 here, before it can reach the conversion to int.
    if (!std::isfinite(static_cast<double>(k)) || k < 1)
        return 1;
    // Held to the largest int before the cast, which would be undefined beyond it; 3.2 becomes 4
    // and 3.0 stays 3.
    return static_cast<int>(std::min<ext>(std::ceil(k), std::numeric_limits<int>::max()));
}

int sturges(ext n) { return bounded(std::log2(n) + 1); }

}  // namespace

std::optional<class_rule> rule_named(std::string_view name)
{
    // Compares with rule_name's own text, so the spelling lives in one place; a new rule has to
    // join this list to be found.
    for (class_rule r : {class_rule::sturges, class_rule::sqrt, class_rule::rice, class_rule::scott, class_rule::fd,
                         class_rule::doane})
        if (name == rule_name(r))
            return r;
    return std::nullopt;
}

const char* rule_name(class_rule rule)
{
    switch (rule) {
    case class_rule::sturges:
        return "sturges";
    case class_rule::sqrt:
        return "sqrt";
    case class_rule::rice:
        return "rice";
    case class_rule::scott:
        return "scott";
    case class_rule::fd:
        return "fd";
    case class_rule::doane:
        return "doane";
    default:
        return "";
    }
}

namespace {

// What a rule reads of a sample: its size and range at once, its moments and type-7
// quantiles only when asked.
template <class Moments, class Quantile>
int rule_k(class_rule rule, ext n, ext range, Moments moments_fn, Quantile quantile)
{
    // Shared by scott and by fd when its IQR is 0. m2 is divided by n, so n / (n - 1) makes it the
    // sample variance; a single value gets s = 0 instead of a division by 0.
    const auto scott = [&] {
        const moments m = moments_fn();
        const ext s = n > 1 ? std::sqrt(m.m2 * n / (n - 1)) : 0;
        if (s == 0)
            return 1;
        return bounded(range / (3.5L * s * std::pow(n, -1.0L / 3)));
    };
    switch (rule) {
    case class_rule::sturges:
        return sturges(n);
    case class_rule::sqrt:
        return bounded(std::sqrt(n));
    case class_rule::rice:
        return bounded(2 * std::cbrt(n));
    case class_rule::scott:
        return scott();
    case class_rule::fd: {
        // The quartiles can agree while the values differ, as in 1, 5, 5, 5, 9, where both are 5;
        // the width would then be 0, so scott decides.
        const ext iqr = quantile(0.75L) - quantile(0.25L);
        if (iqr == 0)
            return scott();
        return bounded(range / (2 * iqr * std::pow(n, -1.0L / 3)));
    }
    case class_rule::doane: {
        // At n = 2 sigma would be 0, and at n = 1 the root of a negative number.
        if (n < 3)
            return sturges(n);
        const moments m = moments_fn();
        // With all values equal the skewness counts as 0, the last logarithm is log2(1) = 0, and K
        // is that of sturges.
        const ext g1 = m.m2 == 0 ? 0 : m.m3 / std::pow(m.m2, 1.5L);
        const ext sigma = std::sqrt(6 * (n - 2) / ((n + 1) * (n + 3)));
        return bounded(1 + std::log2(n) + std::log2(1 + std::fabs(g1) / sigma));
    }
    default:
        return 1;
    }
}

// The value at `index` of the tally's observations in order.
ext tally_at(const value_tally& t, std::uint64_t index)
{
    // Counts 2, 0, 3 bring seen to 2, 2, 5, so index 1 lies in slot 0 and index 2 in slot 2. An
    // empty slot is never chosen, as seen does not grow there.
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < t.counts.size(); ++i) {
        seen += t.counts[i];
        if (seen > index)
            return tally_value(t, i);
    }
    return tally_value(t, t.counts.size() - 1);
}

}  // namespace

int rule_classes(class_rule rule, const compact_values& values)
{
    // There must be at least one value, as the first starts both extremes.
    const ext n = static_cast<ext>(values.size());
    // The first of the least and the last of the greatest, as std::minmax_element finds.
    double low = *values.begin();
    double high = low;
    for_each_value(values, [&](double v) {
        low = v < low ? v : low;
        high = v < high ? high : v;
    });
    const ext range = static_cast<ext>(high) - low;
    return rule_k(
        rule, n, range, [&] { return moments_of(values); }, [&](ext p) { return type7(values, p); });
}

int rule_classes(class_rule rule, const value_tally& tally)
{
    const ext n = static_cast<ext>(tally.n);
    // The tally must count at least one observation: the two loops stop only at a count that is
    // not 0.
    std::size_t first = 0;
    std::size_t last = tally.counts.size() - 1;
    while (tally.counts[first] == 0)
        ++first;
    while (tally.counts[last] == 0)
        --last;
    const ext range = static_cast<ext>(tally_value(tally, last)) - tally_value(tally, first);
    // Each slot enters once, weighted by its count, so the work grows with the slots and not the
    // observations.
    const auto moments_fn = [&] {
        moments m;
        for (std::size_t i = 0; i < tally.counts.size(); ++i)
            m.mean += static_cast<ext>(tally.counts[i]) * tally_value(tally, i);
        m.mean /= n;
        for (std::size_t i = 0; i < tally.counts.size(); ++i) {
            const ext dv = tally_value(tally, i) - m.mean;
            const auto c = static_cast<ext>(tally.counts[i]);
            m.m2 += c * dv * dv;
            m.m3 += c * dv * dv * dv;
        }
        m.m2 /= n;
        m.m3 /= n;
        return m;
    };
    const auto quantile = [&](ext p) {
        const ext h = (n - 1) * p;
        const auto low = static_cast<std::uint64_t>(std::floor(h));
        const ext below = tally_at(tally, low);
        if (low + 1 >= tally.n)
            return below;
        return below + (h - static_cast<ext>(low)) * (tally_at(tally, low + 1) - below);
    };
    return rule_k(rule, n, range, moments_fn, quantile);
}

void take_rule_k(data_table& t, int k)
{
    // A k equal to the limit is not marked as capped, only one above it.
    t.rule_k = std::min(k, limits::data_classes);
    t.rule_capped = k > limits::data_classes;
}

bool rule_reads_size_only(class_rule rule)
{
    // Has to agree with rule_k: a rule belongs here only if its case calls neither the moments nor
    // the quantile.
    return rule == class_rule::sturges || rule == class_rule::sqrt || rule == class_rule::rice;
}

int rule_classes_of_size(class_rule rule, std::uint64_t n)
{
    // With range and moments all 0, K means something only for the rules that read the size; scott
    // would find s = 0 and give 1.
    const auto unread = [] { return moments{}; };
    return rule_k(rule, static_cast<ext>(n), 0, unread, [](ext) { return ext{0}; });
}

namespace {

// The places type7 reads for p: floor((n - 1) p) and the one after it.
std::uint64_t type7_place(std::uint64_t n, ext p)
{
    // n must be at least 1, as n - 1 is unsigned and would wrap.
    return static_cast<std::uint64_t>(std::floor(static_cast<ext>(n - 1) * p));
}

}  // namespace

std::vector<std::uint64_t> quantile_places(std::uint64_t n)
{
    std::vector<std::uint64_t> places;
    for (const ext p : {0.25L, 0.75L}) {
        const std::uint64_t low = type7_place(n, p);
        places.push_back(low);
        if (low + 1 < n)
            places.push_back(low + 1);
    }
    // For n = 3, h is 0.5 and 1.5, so the places 0, 1 and 1, 2 become 0, 1, 2.
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    return places;
}

std::optional<int> rule_classes_of_places(class_rule rule, std::uint64_t n, double low, double high,
                                          const std::function<double(std::uint64_t)>& value_at)
{
    // rule_k cannot be stopped from inside a callable, so the flag remembers that moments were
    // asked for and the K made from empty ones is dropped.
    bool needs_moments = false;
    const auto unread = [&needs_moments] {
        needs_moments = true;
        return moments{};
    };
    // As type7 reads them from kept values.
    const auto quantile = [&](ext p) {
        const ext h = static_cast<ext>(n - 1) * p;
        // value_at is asked only for places that quantile_places lists for the same n.
        const std::uint64_t place = type7_place(n, p);
        const ext below = value_at(place);
        if (place + 1 >= n)
            return below;
        const ext above = value_at(place + 1);
        return below + (h - static_cast<ext>(place)) * (above - below);
    };
    const int k = rule_k(rule, static_cast<ext>(n), static_cast<ext>(high) - low, unread, quantile);
    if (needs_moments)
        return std::nullopt;
    return k;
}

int rule_classes_by_replay(class_rule rule, std::uint64_t n, double low, double high, const value_replay& replay)
{
    const auto moments_fn = [&] {
        // replay has to give the same n values on both calls, or the deviations would not belong
        // to the mean.
        return moments_over(static_cast<ext>(n), [&replay](const std::function<void(double)>& fn) { replay(fn); });
    };
    // Both quartiles read as 0, so fd passed here ends in scott's K, which is its own only where
    // its IQR is 0.
    return rule_k(rule, static_cast<ext>(n), static_cast<ext>(high) - low, moments_fn, [](ext) { return ext{0}; });
}

}  // namespace groupstat
