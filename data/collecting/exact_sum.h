// The sum of the observations, exact in 128-bit units of the finest scale seen while the
// units stay within +-2^120, a compensated sum of long doubles after that.
#pragma once

#include <cstdint>

#include "base/decimal.h"

namespace groupstat {

struct exact_sum {
    int128 units = 0;
    int scale = 0;
    bool exact = true;
    long double approx = 0;
    long double compensation = 0;
};

// One observation added where it is not at the sum's scale, or either is not exact.
void add_to_sum_slowly(exact_sum& s, const decimal& x);

// One observation added; the common case here: 2^64 terms below 10^18 fit 128 bits.
inline void add_to_sum(exact_sum& s, const decimal& x)
{
    if (s.exact && x.exact && x.scale == s.scale) {
        s.units += x.mantissa;
        return;
    }
    add_to_sum_slowly(s, x);
}

// The observation added `times` times, exactly while the sum stays in range.
void add_to_sum_times(exact_sum& s, const decimal& x, std::uint64_t times);

// Both sums exact, added at the finer scale of the two; false, `into` unchanged, where
// that would leave the range add_to_sum keeps to.
bool add_sums(exact_sum& into, const exact_sum& from);

// The sum as a long double.
long double sum_value(const exact_sum& s);

// The sum less n times `origin_units`, in units of 10^-decimals.
long double shifted_sum(const exact_sum& s, std::uint64_t n, long double origin_units, int decimals);

}  // namespace groupstat
