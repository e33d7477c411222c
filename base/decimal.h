// A number of the data modes with what its text said exactly, and exact comparisons.
#pragma once

#include <cstdint>
#include <iterator>

#include "base/powers_of_ten.h"

namespace groupstat {

// The most decimals an exact decimal has: 10^18 is the largest power of ten 64 bits hold.
inline constexpr int most_exact_scale = static_cast<int>(std::size(powers_of_ten64)) - 1;

// A number and what its text says exactly: value = mantissa / 10^scale when `exact`.
// `scale` is the number of digits after the decimal point as written, after the exponent
// is applied (1.5e3 has 0, 1.5e-3 has 4).
struct decimal {
    double value = 0;
    std::int64_t mantissa = 0;
    int scale = 0;
    bool exact = true;
};

// An observation as read, with the line it came from, for messages.
struct observation {
    decimal value;
    std::uint64_t line = 0;
};

// Compares a and b exactly when both are exact, else by value: -1, 0 or 1.
int compare_slowly(const decimal& a, const decimal& b);
inline int compare(const decimal& a, const decimal& b)
{
    if (a.exact && b.exact && a.scale == b.scale)
        return a.mantissa < b.mantissa ? -1 : a.mantissa > b.mantissa ? 1 : 0;
    return compare_slowly(a, b);
}

// floor(x / width) in 64 bits, when both are exact and small enough; false otherwise.
bool floor_quotient64(const decimal& x, const decimal& width, std::int64_t& q);

// floor(x / width), exactly when both are exact.
long double floor_quotient(const decimal& x, const decimal& width);

}  // namespace groupstat
