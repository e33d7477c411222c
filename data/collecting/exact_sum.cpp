#include "data/collecting/exact_sum.h"

#include <algorithm>
#include <cmath>

namespace groupstat {

namespace {

using ext = long double;

// Where exact units may take another step to a finer scale: ten times as much, and 2^64
// terms below 10^18 after it, still fit 128 bits.
bool within_sum_range(int128 units) { return units < int128{1} << 120 && units > -(int128{1} << 120); }

// `units` in units `steps` decimals finer; false where a step would start outside the range.
bool rescaled(int128 units, int steps, int128& out)
{
    if (steps == 0) {
        out = units;
        return true;
    }
    // The steps grow the units, so the last one starts furthest out.
    int128 before_last = 0;
    if (__builtin_mul_overflow(units, power_of_ten128(steps - 1), &before_last) || !within_sum_range(before_last))
        return false;
    out = units * power_of_ten128(steps);
    return true;
}

}  // namespace

namespace {

// Past the exact range: the sum as a compensated sum of long doubles from here on.
void add_approximately(exact_sum& s, ext v)
{
    if (s.exact) {
        s.approx = sum_value(s);
        s.exact = false;
    }
    // Neumaier's compensated sum.
    const ext t = s.approx + v;
    s.compensation += std::fabs(s.approx) >= std::fabs(v) ? (s.approx - t) + v : (v - t) + s.approx;
    s.approx = t;
}

}  // namespace

void add_to_sum_slowly(exact_sum& s, const decimal& x)
{
    const int scale = std::max(s.scale, x.scale);
    int128 units = 0;
    int128 term = 0;
    if (s.exact && x.exact && rescaled(s.units, scale - s.scale, units) &&
        rescaled(x.mantissa, scale - x.scale, term) && within_sum_range(term)) {
        s.units = units + term;
        s.scale = scale;
        return;
    }
    add_approximately(s, x.value);
}

void add_to_sum_times(exact_sum& s, const decimal& x, std::uint64_t times)
{
    const int scale = std::max(s.scale, x.scale);
    int128 units = 0;
    int128 term = 0;
    int128 product = 0;
    if (s.exact && x.exact && rescaled(s.units, scale - s.scale, units) &&
        rescaled(x.mantissa, scale - x.scale, term) &&
        !__builtin_mul_overflow(term, static_cast<int128>(times), &product) && within_sum_range(product) &&
        within_sum_range(units + product)) {
        s.units = units + product;
        s.scale = scale;
        return;
    }
    add_approximately(s, static_cast<ext>(x.value) * static_cast<ext>(times));
}

bool add_sums(exact_sum& into, const exact_sum& from)
{
    if (!into.exact || !from.exact)
        return false;
    const int scale = std::max(into.scale, from.scale);
    int128 a = 0;
    int128 b = 0;
    if (!rescaled(into.units, scale - into.scale, a) || !rescaled(from.units, scale - from.scale, b) ||
        !within_sum_range(b))
        return false;
    into.units = a + b;
    into.scale = scale;
    return true;
}

long double sum_value(const exact_sum& s)
{
    if (!s.exact)
        return s.approx + s.compensation;
    // Whole units and the scale divided separately, so a huge sum does not lose its digits.
    const int128 p = power_of_ten128(s.scale);
    const int128 whole = s.units / p;
    const int128 part = s.units % p;
    return static_cast<ext>(whole) + static_cast<ext>(part) / static_cast<ext>(p);
}

long double shifted_sum(const exact_sum& s, std::uint64_t n, long double origin_units, int decimals)
{
    const long double offset = static_cast<ext>(n) * origin_units;
    int128 units = 0;
    if (s.exact && s.scale <= decimals && std::fabs(offset) < 1e36L && rescaled(s.units, decimals - s.scale, units))
        return static_cast<ext>(units - static_cast<int128>(offset));
    return sum_value(s) * power_of_ten(decimals) - offset;
}

}  // namespace groupstat
