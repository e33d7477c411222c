#include "base/exact_ratio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace groupstat {

namespace {

static_assert(sizeof(unsigned long) == 8, "whole numbers pass to GMP 64 bits at a time");

// What a floating type keeps: the bits of its significand and the exponent of its last
// place at the smallest subnormal.
struct floating_format {
    int precision;
    long least_exponent;
};
constexpr floating_format double_format{53, -1074};
constexpr floating_format long_double_format{64, -16445};

// A magnitude significand * 2^exponent, the significand within the format's precision.
struct rounded {
    std::uint64_t significand = 0;
    long exponent = 0;
};

// `truncated` * 2^exponent rounded up where what was left over (-1, 0 or 1: below, at or
// above half the last place) says so, ties to even; 2^precision becomes 2^(precision - 1)
// one place up.
rounded finish(uint128 truncated, int leftover, long exponent, const floating_format& f)
{
    if (leftover > 0 || (leftover == 0 && (truncated & 1) != 0))
        ++truncated;
    if (truncated >> f.precision != 0) {
        truncated >>= 1;
        ++exponent;
    }
    return {static_cast<std::uint64_t>(truncated), exponent};
}

// The exponent of the last place of a / b in the format: its precision below the leading
// bit, or the subnormals' where that is lower.
long last_place(long floor_log2, const floating_format& f)
{
    return std::max(floor_log2 - (f.precision - 1), f.least_exponent);
}

int bit_length(uint128 x)
{
    const auto high = static_cast<std::uint64_t>(x >> 64);
    const auto low = static_cast<std::uint64_t>(x);
    if (high != 0)
        return 128 - __builtin_clzll(high);
    return low == 0 ? 0 : 64 - __builtin_clzll(low);
}

// floor(log2(a / b)) for a at most 2^127 and 0 < b < 2^127: no shift here leaves 128 bits.
int floor_log2(uint128 a, uint128 b)
{
    const int e = bit_length(a) - bit_length(b);
    const bool below = e >= 0 ? a < b << e : a << -e < b;
    return below ? e - 1 : e;
}

// a / b rounded to the format, in 128 bits. Where the last place is below the point, a is
// shifted to it as far as 128 bits hold, and the quotient's bits past that come one at a
// time by long division.
rounded round_ratio(uint128 a, uint128 b, const floating_format& f)
{
    const long place = last_place(floor_log2(a, b), f);
    if (place > 0) {
        const uint128 q = a / b;
        const uint128 below = q & ((uint128{1} << place) - 1);
        const uint128 half = uint128{1} << (place - 1);
        return finish(q >> place, below < half ? -1 : (below > half || a % b != 0 ? 1 : 0), place, f);
    }
    const long room = std::min<long>(-place, 128 - bit_length(a));
    uint128 q = (a << room) / b;
    uint128 r = (a << room) % b;
    for (long i = room; i < -place; ++i) {
        r <<= 1;
        q <<= 1;
        if (r >= b) {
            r -= b;
            q |= 1;
        }
    }
    const uint128 twice = r << 1;  // r < b < 2^127
    return finish(q, twice < b ? -1 : (twice > b ? 1 : 0), place, f);
}

long bit_length(const mpz_class& x) { return static_cast<long>(mpz_sizeinbase(x.get_mpz_t(), 2)); }

mpz_class shifted(const mpz_class& x, long bits) { return x << static_cast<mp_bitcnt_t>(bits); }

long floor_log2(const mpz_class& a, const mpz_class& b)
{
    const long e = bit_length(a) - bit_length(b);
    const bool below = e >= 0 ? a < shifted(b, e) : shifted(a, -e) < b;
    return below ? e - 1 : e;
}

// a / b rounded to the format, for a, b > 0 of any size.
rounded round_ratio(const mpz_class& a, const mpz_class& b, const floating_format& f)
{
    const long place = last_place(floor_log2(a, b), f);
    const mpz_class numerator = place >= 0 ? a : shifted(a, -place);
    const mpz_class denominator = place >= 0 ? shifted(b, place) : b;
    mpz_class q;
    mpz_class r;
    mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), numerator.get_mpz_t(), denominator.get_mpz_t());
    const int leftover = cmp(shifted(r, 1), denominator);
    return finish(mpz_get_ui(q.get_mpz_t()), leftover < 0 ? -1 : (leftover > 0 ? 1 : 0), place, f);
}

constexpr uint128 exact_in_double = uint128{1} << 53;

uint128 magnitude(int128 x) { return x < 0 ? uint128{0} - static_cast<uint128>(x) : static_cast<uint128>(x); }

// |p| / q rounded to the format, for p not 0 and q > 0: in 128 bits where both fit.
rounded round_magnitude(const mpz_class& p, const mpz_class& q, const floating_format& f)
{
    const mpz_class a = abs(p);
    if (bit_length(a) > 127 || bit_length(q) > 127)
        return round_ratio(a, q, f);
    const auto low = [](const mpz_class& x) { return uint128{mpz_get_ui(x.get_mpz_t())}; };
    const auto whole = [&](const mpz_class& x) { return low(x >> 64) << 64 | low(x); };
    return round_ratio(whole(a), whole(q), f);
}

// Past any exponent the formats reach, so that ldexp gives infinity, within an int.
constexpr long beyond_exponents = 1 << 20;

double signed_double(bool negative, const rounded& r)
{
    const double v =
        std::ldexp(static_cast<double>(r.significand), static_cast<int>(std::min(r.exponent, beyond_exponents)));
    return negative ? -v : v;
}

}  // namespace

double nearest_double(int128 p, int128 q)
{
    // Both held exactly, the division rounds once.
    if (magnitude(p) <= exact_in_double && magnitude(q) <= exact_in_double)
        return static_cast<double>(static_cast<std::int64_t>(p)) / static_cast<double>(static_cast<std::int64_t>(q));
    if (p == 0)
        return 0;
    return signed_double(p < 0, round_ratio(magnitude(p), magnitude(q), double_format));
}

double nearest_double(const mpz_class& p, const mpz_class& q)
{
    if (sgn(p) == 0)
        return 0;
    return signed_double(sgn(p) < 0, round_magnitude(p, q, double_format));
}

long double nearest_long_double(const mpz_class& p, const mpz_class& q)
{
    if (sgn(p) == 0)
        return 0;
    const rounded r = round_magnitude(p, q, long_double_format);
    const long double v =
        std::ldexp(static_cast<long double>(r.significand), static_cast<int>(std::min(r.exponent, beyond_exponents)));
    return sgn(p) < 0 ? -v : v;
}

mpz_class exact_whole(int128 x)
{
    const uint128 a = magnitude(x);
    mpz_class m = static_cast<unsigned long>(a >> 64);
    m <<= 64;
    m += static_cast<unsigned long>(a);
    return x < 0 ? mpz_class(-m) : m;
}

mpz_class exact_whole(long double x)
{
    if (std::fabs(x) < 0x1p63L)
        return static_cast<long>(x);
    mpz_class p;
    mpz_class q;
    exact_ratio_of(x, p, q);
    mpz_tdiv_q(p.get_mpz_t(), p.get_mpz_t(), q.get_mpz_t());
    return p;
}

void exact_ratio_of(long double x, mpz_class& p, mpz_class& q)
{
    int exponent = 0;
    const long double fraction = std::frexp(std::fabs(x), &exponent);
    p = static_cast<unsigned long>(std::ldexp(fraction, 64));
    q = 1;
    if (exponent >= 64)
        p <<= static_cast<mp_bitcnt_t>(exponent - 64);
    else
        q <<= static_cast<mp_bitcnt_t>(64 - exponent);
    if (x < 0)
        p = -p;
}

}  // namespace groupstat
