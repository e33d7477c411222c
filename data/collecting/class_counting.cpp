#include "data/collecting/class_counting.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/limits.h"
#include "data/classes/too_many_classes.h"
#include "data/collecting/largest_values.h"

namespace groupstat {

namespace {

using ext = long double;

void count_in(data_collector& c, std::size_t i, double v)
{
    ++c.counts[i];
    if (c.plan.list_largest)
        keep_largest(c.largest[i], v);
}

// ceil(x / w) - 1 is -floor(-x / w) - 1.
decimal negated(const decimal& x) { return {-x.value, -x.mantissa, x.scale, x.exact}; }

// Most observations fall in a class already counted: found in 64 bits.
bool count_in_known_class(data_collector& c, const decimal& x)
{
    std::int64_t k64 = 0;
    if (c.counts.empty() || !width_class64(c.plan, x, k64))
        return false;
    const std::int64_t offset = k64 - c.first_k64;
    if (offset < 0 || static_cast<std::uint64_t>(offset) >= c.counts.size() ||
        c.first_k != static_cast<ext>(c.first_k64))
        return false;
    count_in(c, static_cast<std::size_t>(offset), x.value);
    return true;
}

// The classes from k, below the first so far, on; false, too many, where they are more
// than the plan allows.
bool reach_down_to(data_collector& c, ext k)
{
    // Compared before any conversion: classes far apart are a huge number.
    if (!(static_cast<ext>(c.counts.size()) + (c.first_k - k) <= static_cast<ext>(c.plan.most_classes))) {
        c.too_many = true;
        return false;
    }
    const auto more = static_cast<std::size_t>(c.first_k - k);
    c.counts.insert(c.counts.begin(), more, 0);
    if (c.plan.list_largest)
        c.largest.insert(c.largest.begin(), more, {});
    set_first_class(c, k);
    return true;
}

}  // namespace

long double width_class(const class_plan& plan, const decimal& x)
{
    return plan.closed_right ? -floor_quotient(negated(x), plan.width) - 1 : floor_quotient(x, plan.width);
}

bool width_class64(const class_plan& plan, const decimal& x, std::int64_t& k)
{
    if (!plan.closed_right)
        return floor_quotient64(x, plan.width, k);
    if (!floor_quotient64(negated(x), plan.width, k))
        return false;
    k = -k - 1;
    return true;
}

int class_between_breaks(const std::vector<decimal>& breaks, const decimal& x)
{
    if (compare(x, breaks.front()) < 0 || compare(x, breaks.back()) > 0)
        return -1;
    const auto above = std::upper_bound(breaks.begin(), breaks.end(), x,
                                        [](const decimal& a, const decimal& b) { return compare(a, b) < 0; });
    const auto j = static_cast<int>(above - breaks.begin()) - 1;
    return std::min(j, static_cast<int>(breaks.size()) - 2);
}

void set_first_class(data_collector& c, long double k)
{
    c.first_k = k;
    c.first_k64 = std::fabs(k) < 9e18L ? static_cast<std::int64_t>(k) : 0;
}

void count_by_width(data_collector& c, const decimal& x)
{
    if (c.too_many || count_in_known_class(c, x))
        return;
    const ext k = width_class(c.plan, x);
    if (c.counts.empty() && finer_than_finest_unit(c.plan.width)) {
        c.too_many = true;
        return;
    }
    if (c.counts.empty()) {
        set_first_class(c, k);
        c.counts.assign(1, 0);
        if (c.plan.list_largest)
            c.largest.assign(1, {});
    }
    if (k < c.first_k && !reach_down_to(c, k))
        return;
    const ext offset = k - c.first_k;
    if (!(offset < static_cast<ext>(c.plan.most_classes))) {  // not a number too
        c.too_many = true;
        return;
    }
    const auto i = static_cast<std::size_t>(offset);
    if (i >= c.counts.size()) {
        c.counts.resize(i + 1, 0);
        if (c.plan.list_largest)
            c.largest.resize(i + 1);
    }
    count_in(c, i, x.value);
}

bool count_between_breaks(data_collector& c, const decimal& x)
{
    const int j = class_between_breaks(c.plan.breaks, x);
    if (j < 0) {
        note_outside(c.outside_noted, x.value);
        ++c.outside;
        return false;
    }
    count_in(c, static_cast<std::size_t>(j), x.value);
    return true;
}

void note_outside(std::vector<double>& noted, double v)
{
    // Ascending, -0 before 0, so that equal values in any order make the same list.
    const auto before = [](double a, double b) { return a < b || (a == b && std::signbit(a) && !std::signbit(b)); };
    noted.insert(std::upper_bound(noted.begin(), noted.end(), v, before), v);
    // One past the room: the value in the middle is neither among the smallest nor the largest.
    if (noted.size() > limits::noted_values)
        noted.erase(noted.begin() + static_cast<std::ptrdiff_t>(limits::noted_values / 2));
}

void merge_outside(std::vector<double>& into, const std::vector<double>& from)
{
    for (const double v : from)
        note_outside(into, v);
}

}  // namespace groupstat
