/*
 * Orders decimals and divides them into whole steps by scaling mantissas with powers of ten, so
 * numbers held exactly never pass through binary fractions. Quotients try 64 bits first, then 128,
 * and fall to long doubles where a number is inexact. The steps rely on a width above zero.
 */
#include "base/decimal.h"

#include <cmath>

namespace groupstat {

int compare_slowly(const decimal& a, const decimal& b)
{
    if (a.exact && b.exact && a.scale == b.scale)
        return a.mantissa < b.mantissa ? -1 : a.mantissa > b.mantissa ? 1 : 0;
    if (a.exact && b.exact) {
        // Both go to the larger scale: 1.5 (15, scale 1) against 1.25 (125, scale 2) compares 150
        // with 125.
        const int scale = std::max(a.scale, b.scale);
        const int128 x = static_cast<int128>(a.mantissa) * power_of_ten128(scale - a.scale);
        const int128 y = static_cast<int128>(b.mantissa) * power_of_ten128(scale - b.scale);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    return a.value < b.value ? -1 : a.value > b.value ? 1 : 0;
}

bool floor_quotient64(const decimal& x, const decimal& width, std::int64_t& q)
{
    if (x.exact && width.exact && x.scale <= most_exact_scale && width.scale <= most_exact_scale) {
        // x / w = (mx * 10^sw) / (mw * 10^sx), in 64 bits when that holds it.
        std::int64_t numerator = 0;
        std::int64_t denominator = 0;
        // Below 2^52 both convert to double without rounding, and the products in the loops below
        // stay within 64 bits. An overflow or a larger number returns false with q untouched.
        if (!__builtin_mul_overflow(x.mantissa, powers_of_ten64[width.scale], &numerator) &&
            !__builtin_mul_overflow(width.mantissa, powers_of_ten64[x.scale], &denominator) &&
            numerator > -(1LL << 52) && numerator < (1LL << 52) && denominator < (1LL << 52)) {
            // A quotient in doubles, then put right by exact products: cheaper than dividing.
            q = static_cast<std::int64_t>(
                std::floor(static_cast<double>(numerator) / static_cast<double>(denominator)));
            while (q * denominator > numerator)
                --q;
            while ((q + 1) * denominator <= numerator)
                ++q;
            return true;
        }
    }
    return false;
}

long double floor_quotient(const decimal& x, const decimal& width)
{
    if (std::int64_t q = 0; floor_quotient64(x, width, q))
        return static_cast<long double>(q);
    if (x.exact && width.exact) {
        // x / w = (mx * 10^sw) / (mw * 10^sx)
        const int128 numerator = static_cast<int128>(x.mantissa) * power_of_ten128(width.scale);
        const int128 denominator = static_cast<int128>(width.mantissa) * power_of_ten128(x.scale);
        int128 q = numerator / denominator;
        // Division truncates toward zero, so a negative inexact quotient is one too high: -0.7 /
        // 0.2 is -70 / 20, giving -3, then -4.
        if ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0)))
            --q;
        return static_cast<long double>(q);
    }
    return std::floor(static_cast<long double>(x.value) / static_cast<long double>(width.value));
}

}  // namespace groupstat
