// The sum of the observations, exact however they come: in 128-bit units of the finest
// scale seen while the units stay within +-2^120, what passes that in 256 bits, and the
// observations taken as doubles (not held as decimals) exactly as those doubles, in units
// of 2^-1074. So sums of parts add to the very sum of the whole, in any grouping.
#pragma once

#include <cstdint>
#include <vector>

#include <gmpxx.h>

#include "base/decimal.h"

namespace groupstat {

// Of `beyond`, the lowest 64 bits first: the units past the range (two's complement), then
// the doubles above 0 and those below it (magnitudes, so that carries stay short).
inline constexpr std::size_t spilled_limbs = 4;  // 2^62 observations of 10^36 units
inline constexpr std::size_t binary_limbs = 35;  // 2^62 of the largest double, in 2^-1074
inline constexpr int binary_exponent = -1074;    // of the doubles' units

struct exact_sum {
    int128 units = 0;
    int scale = 0;
    bool units_alone = true;            // the units are the whole sum: `beyond` is empty
    std::vector<std::uint64_t> beyond;  // spilled_limbs, then twice binary_limbs, once needed
};

// One observation added where it is not at the sum's scale, or not exact.
void add_to_sum_slowly(exact_sum& s, const decimal& x);

// One observation added; the common case here: 2^64 terms below 10^18 fit 128 bits, and
// every other way of adding brings the units back within the range.
inline void add_to_sum(exact_sum& s, const decimal& x)
{
    if (x.exact && x.scale == s.scale) {
        s.units += x.mantissa;
        return;
    }
    add_to_sum_slowly(s, x);
}

// The observation added `times` times.
void add_to_sum_times(exact_sum& s, const decimal& x, std::uint64_t times);

// `from` added into `into`, at the finer scale of the two.
void add_sums(exact_sum& into, const exact_sum& from);

// The sum exactly, p / q with q > 0.
void sum_ratio(const exact_sum& s, mpz_class& p, mpz_class& q);

// Whether two sums are the same number.
bool same_sum(const exact_sum& a, const exact_sum& b);

// The sum as a long double, rounded once.
long double sum_value(const exact_sum& s);

// The sum less n times `origin_units`, in units of 10^-decimals.
long double shifted_sum(const exact_sum& s, std::uint64_t n, long double origin_units, int decimals);

// What passes the units, for a state: the spilled units and the doubles' units as whole
// numbers; and back (the units then no longer alone, as they were when written), false
// where they are beyond what the sum keeps.
void beyond_parts(const exact_sum& s, mpz_class& spilled, mpz_class& binary);
bool set_beyond_parts(exact_sum& s, const mpz_class& spilled, const mpz_class& binary);

}  // namespace groupstat
