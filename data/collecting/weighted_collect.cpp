// An observation that counts many times: collected once the ordinary way, then its other
// copies added where the first went, so a weight of a billion costs no more than one.
#include <algorithm>

#include "base/limits.h"
#include "data/collecting/class_counting.h"
#include "data/collecting/collector.h"
#include "data/collecting/largest_values.h"

namespace groupstat {

namespace {

void more_in_class(data_collector& c, std::size_t i, double v, std::uint64_t more)
{
    c.counts[i] += more;
    for (std::uint64_t k = 0; c.plan.list_largest && k < more && k < limits::listed_values; ++k)
        keep_largest(c.largest[i], v);
}

void more_by_width(data_collector& c, const decimal& x, std::uint64_t more)
{
    if (c.too_many || c.counts.empty())
        return;
    const long double offset = width_class(c.plan, x) - c.first_k;
    if (offset >= 0 && offset < static_cast<long double>(c.counts.size()))
        more_in_class(c, static_cast<std::size_t>(offset), x.value, more);
}

// False where x lies outside the breaks.
bool more_between_breaks(data_collector& c, const decimal& x, std::uint64_t more)
{
    const std::vector<decimal>& b = c.plan.breaks;
    if (compare(x, b.front()) < 0 || compare(x, b.back()) > 0)
        return false;
    const auto above =
        std::upper_bound(b.begin(), b.end(), x, [](const decimal& p, const decimal& q) { return compare(p, q) < 0; });
    const auto j = std::min<std::ptrdiff_t>(above - b.begin() - 1, std::ssize(b) - 2);
    more_in_class(c, static_cast<std::size_t>(j), x.value, more);
    return true;
}

void more_kept(data_collector& c, const decimal& x, std::uint64_t more)
{
    if (c.tallied) {
        const std::int64_t units = x.mantissa * powers_of_ten64[c.tally.scale - x.scale];
        c.tally.counts[static_cast<std::size_t>(units - c.tally.first)] += more;
        c.tally.n += more;
        return;
    }
    c.values.insert(c.values.end(), more, x.value);
}

}  // namespace

void collect_weighted(data_collector& c, const decimal& x, std::uint64_t weight)
{
    if (weight == 0)
        return;
    for (data_collector& all : c.beside)
        collect_weighted(all, x, weight);
    if (collect_in_classes(c, x))
        raw_add(c.raw, x);
    const std::uint64_t more = weight - 1;
    if (more == 0)
        return;
    switch (c.plan.kind) {
    case plan_kind::width:
        more_by_width(c, x, more);
        break;
    case plan_kind::breaks:
        if (!more_between_breaks(c, x, more)) {
            // Its copies are observations outside too, noted as that many would be.
            for (std::uint64_t k = 0; k < more && k < limits::noted_values; ++k)
                note_outside(c.outside_noted, x.value);
            c.outside += more;
            return;
        }
        break;
    default:
        more_kept(c, x, more);
        break;
    }
    c.n += more;
    add_to_sum_times(c.sum, x, more);
    raw_add(c.raw, x, more);
}

}  // namespace groupstat
