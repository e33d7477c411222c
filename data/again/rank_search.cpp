#include "data/again/rank_search.h"

#include <algorithm>

#include "base/powers_of_ten.h"
#include "data/classes/unit_of_measure.h"

namespace groupstat {

namespace {

// Classes a stretch is cut into at each reading: three readings cover 2^36 units.
constexpr std::int64_t cuts = 1024;

decimal units_decimal(std::int64_t units, int decimals)
{
    decimal d;
    d.mantissa = units;
    d.scale = decimals;
    d.exact = true;
    d.value = static_cast<double>(units) / powers_of_ten_double[decimals];
    return d;
}

std::int64_t units_in(const decimal& x, int decimals) { return static_cast<std::int64_t>(units_of(x, decimals)); }

// The stretches still wider than a unit, each once, in order.
std::vector<ranked_stretch> open_stretches(const rank_search& s)
{
    std::vector<ranked_stretch> open;
    for (const ranked_stretch& r : s.sought)
        if (r.low < r.high)
            open.push_back(r);
    std::sort(open.begin(), open.end(), [](const ranked_stretch& a, const ranked_stretch& b) { return a.low < b.low; });
    open.erase(std::unique(open.begin(), open.end(),
                           [](const ranked_stretch& a, const ranked_stretch& b) { return a.low == b.low; }),
               open.end());
    return open;
}

}  // namespace

rank_search start_rank_search(const data_collector& first, int decimals, const std::vector<std::uint64_t>& ranks)
{
    rank_search s{decimals, {}};
    const std::int64_t low = units_in(first.smallest, decimals);
    const std::int64_t high = units_in(first.biggest, decimals);
    for (const std::uint64_t r : ranks)
        s.sought.push_back({r, low, high, 0});
    return s;
}

bool ranks_found(const rank_search& s)
{
    return std::all_of(s.sought.begin(), s.sought.end(), [](const ranked_stretch& r) { return r.low == r.high; });
}

class_plan rank_reading_plan(const rank_search& s, const class_plan& base)
{
    class_plan plan = base;
    plan.kind = plan_kind::breaks;
    plan.list_largest = false;
    plan.raw = false;
    plan.breaks.clear();
    std::int64_t last = 0;
    for (const ranked_stretch& r : open_stretches(s)) {
        // Classes of `step` units from the stretch's low to just past its high; what lies
        // between stretches is a class of its own, not looked at.
        const std::int64_t step = (r.high - r.low + cuts) / cuts;
        for (std::int64_t b = r.low; b <= r.high; b += step)
            if (plan.breaks.empty() || b > last)
                plan.breaks.push_back(units_decimal(last = b, s.decimals));
        plan.breaks.push_back(units_decimal(last = r.high + 1, s.decimals));
    }
    // The last class takes its upper break in: one more past the last stretch keeps that
    // stretch's classes as the others are, their upper break left out.
    plan.breaks.push_back(units_decimal(last + 1, s.decimals));
    return plan;
}

void narrow_ranks(rank_search& s, const class_plan& reading, const data_table& counted)
{
    const std::vector<decimal>& b = reading.breaks;
    for (ranked_stretch& r : s.sought) {
        if (r.low == r.high)
            continue;
        std::uint64_t below = r.below;
        for (std::size_t j = 0; j + 1 < b.size() && j < counted.classes.size(); ++j) {
            const std::int64_t lower = units_in(b[j], s.decimals);
            const std::int64_t upper = units_in(b[j + 1], s.decimals) - 1;
            if (lower < r.low || upper > r.high)
                continue;
            const std::uint64_t in = counted.classes[j].fi;
            if (r.rank < below + in) {
                r = {r.rank, lower, upper, below};
                break;
            }
            below += in;
        }
    }
}

std::int64_t ranked_units(const rank_search& s, std::uint64_t rank)
{
    for (const ranked_stretch& r : s.sought)
        if (r.rank == rank)
            return r.low;
    return 0;
}

double ranked_value(const rank_search& s, std::uint64_t rank)
{
    for (const ranked_stretch& r : s.sought)
        if (r.rank == rank)
            return static_cast<double>(r.low) / powers_of_ten_double[s.decimals];
    return 0;
}

}  // namespace groupstat
