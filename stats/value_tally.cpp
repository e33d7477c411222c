/*
 * Counts observations in a dense array: counts[i] is how often the unit first + i was seen, a unit
 * being the value times 10^scale. tally_add widens the range at either end, tally_rescale spreads
 * the counts over a finer scale, and tally_merge brings two tallies to one scale and adds them.
 * Each checks its limits before it changes anything, so a false return leaves the tally as it was.
 */
#include "stats/value_tally.h"

#include <algorithm>

#include "base/decimal.h"

namespace groupstat {

namespace {

constexpr std::int64_t exact_in_double = std::int64_t{1} << 53;  // units tally_value gives back exactly

// The counts to span low..high units, when that is at most `most` of them.
bool spans(std::int64_t low, std::int64_t high, std::size_t most, std::size_t& size)
{
    std::int64_t span = 0;
    // The difference of two 64-bit values may overflow, so that is tested first. span is one less
    // than the counts needed, hence >=: 3..7 has span 4 and needs 5 counts, which most = 5 allows
    // and most = 4 refuses.
    if (__builtin_sub_overflow(high, low, &span) || span < 0 || static_cast<std::uint64_t>(span) >= most)
        return false;
    size = static_cast<std::size_t>(span) + 1;
    return true;
}

}  // namespace

bool tally_add(value_tally& t, std::int64_t units, std::size_t most)
{
    if (units >= exact_in_double || units <= -exact_in_double)
        return false;
    if (t.counts.empty()) {
        t.first = units;
        t.counts.assign(1, 1);
        t.n = 1;
        return true;
    }
    const std::int64_t last = t.first + static_cast<std::int64_t>(t.counts.size()) - 1;
    std::size_t size = 0;
    if (!spans(std::min(units, t.first), std::max(units, last), most, size))
        return false;
    // The low end grows first, so that index 0 means the new first before anything is indexed.
    // With counts for 5..6, adding 3 puts two zeros in front and sets first to 3; resize then has
    // nothing to add. size covers the old range too, so resize never drops a count.
    if (units < t.first) {
        t.counts.insert(t.counts.begin(), static_cast<std::size_t>(t.first - units), 0);
        t.first = units;
    }
    t.counts.resize(size, 0);
    ++t.counts[static_cast<std::size_t>(units - t.first)];
    ++t.n;
    return true;
}

bool tally_rescale(value_tally& t, int scale, std::size_t most)
{
    // Going to a coarser scale is refused, since it could lose digits; the same scale succeeds
    // with nothing to do.
    if (scale <= t.scale)
        return scale == t.scale;
    if (scale > most_exact_scale)
        return false;
    if (t.counts.empty()) {
        t.scale = scale;
        return true;
    }
    const std::int64_t factor = powers_of_ten64[scale - t.scale];
    std::int64_t first = 0;
    std::int64_t span = 0;
    // span is first the distance from first to last in the new units, checked against most, and
    // then becomes the last unit itself. Two counts from 12 at scale 1, taken to scale 2, give
    // first 120, distance 10 and last 130: eleven counts, with the old ones at indexes 0 and 10.
    if (__builtin_mul_overflow(t.first, factor, &first) ||
        __builtin_mul_overflow(static_cast<std::int64_t>(t.counts.size() - 1), factor, &span) ||
        static_cast<std::uint64_t>(span) >= most || __builtin_add_overflow(first, span, &span) ||
        first <= -exact_in_double || span >= exact_in_double)
        return false;
    std::vector<std::uint64_t> spread(static_cast<std::size_t>(span - first) + 1, 0);
    for (std::size_t i = 0; i < t.counts.size(); ++i)
        spread[i * static_cast<std::size_t>(factor)] = t.counts[i];
    t.counts = std::move(spread);
    t.first = first;
    t.scale = scale;
    return true;
}

bool tally_merge(value_tally& into, value_tally& from, std::size_t most)
{
    if (from.counts.empty())
        return true;
    const int scale = std::max(into.scale, from.scale);
    // Rescaling works on copies, because the second may fail after the first has succeeded, and
    // the spans test may still refuse both.
    value_tally a = into;
    value_tally b = from;
    if (!tally_rescale(a, scale, most) || !tally_rescale(b, scale, most))
        return false;
    // An empty tally has no meaningful first, so it must not take part in the minimum below.
    if (a.counts.empty()) {
        into = std::move(b);
        return true;
    }
    const std::int64_t low = std::min(a.first, b.first);
    const std::int64_t high = std::max(a.first + static_cast<std::int64_t>(a.counts.size()),
                                       b.first + static_cast<std::int64_t>(b.counts.size())) -
                              1;
    std::size_t size = 0;
    if (!spans(low, high, most, size))
        return false;
    std::vector<std::uint64_t> merged(size, 0);
    for (const value_tally* t : {&a, &b})
        for (std::size_t i = 0; i < t->counts.size(); ++i)
            merged[static_cast<std::size_t>(t->first - low) + i] += t->counts[i];
    into.counts = std::move(merged);
    into.first = low;
    into.scale = scale;
    into.n = a.n + b.n;
    return true;
}

double tally_value(const value_tally& t, std::size_t i)
{
    // Units below 2^53 and a power of ten are exact doubles: the quotient rounds once, as
    // the value's own text did.
    return static_cast<double>(t.first + static_cast<std::int64_t>(i)) / powers_of_ten_double[t.scale];
}

// Appends the values in increasing order, each repeated by its count; a unit with count 0 adds
// nothing.
void tally_expand(const value_tally& t, std::deque<double>& out)
{
    for (std::size_t i = 0; i < t.counts.size(); ++i)
        out.insert(out.end(), t.counts[i], tally_value(t, i));
}

}  // namespace groupstat
