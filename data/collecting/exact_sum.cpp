#include "data/collecting/exact_sum.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "base/exact_ratio.h"

namespace groupstat {

namespace {

using ext = long double;
using limb = std::uint64_t;

// Where units may take another step to a finer scale: ten times as much, and 2^64 terms
// below 10^18 after it, still fit 128 bits.
bool within_sum_range(int128 units) { return units < int128{1} << 120 && units > -(int128{1} << 120); }

// Where units may take a term of one observation (below 2^123) and then 2^64 more below
// 2^60, as add_to_sum adds them, and still fit 128 bits.
bool has_room(int128 units) { return units < int128{1} << 124 && units > -(int128{1} << 124); }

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

// The parts of what passes the units, made when first needed: the spilled units, and the
// doubles above 0 (`below` false) or below it.
limb* spilled_part(exact_sum& s) { return s.beyond.data(); }
limb* binary_part(exact_sum& s, bool below) { return s.beyond.data() + spilled_limbs + (below ? binary_limbs : 0); }
const limb* spilled_part(const exact_sum& s) { return s.beyond.data(); }
const limb* binary_part(const exact_sum& s, bool below)
{
    return s.beyond.data() + spilled_limbs + (below ? binary_limbs : 0);
}

void open_beyond(exact_sum& s)
{
    if (s.beyond.empty())
        s.beyond.assign(spilled_limbs + 2 * binary_limbs, 0);
    s.units_alone = false;
}

// a (n limbs, two's complement) plus or minus the magnitude `m` (`count` limbs, at most
// 3) times 2^bit, modulo 2^(64 n); the carry or borrow goes no further than it must.
void add_shifted(limb* a, std::size_t n, const limb* m, std::size_t count, bool negative, unsigned bit)
{
    const std::size_t at = bit / 64;
    const unsigned shift = bit % 64;
    limb shifted[4] = {};
    for (std::size_t i = 0; i < count; ++i) {
        shifted[i] |= m[i] << shift;
        if (shift != 0)
            shifted[i + 1] |= m[i] >> (64 - shift);
    }
    const std::size_t spread = count + 1;
    limb carry = 0;  // or borrow
    for (std::size_t i = 0; at + i < n && (i < spread || carry != 0); ++i) {
        const limb term = i < spread ? shifted[i] : 0;
        const uint128 before = a[at + i];
        const uint128 after = negative ? before - term - carry : before + term + carry;
        a[at + i] = static_cast<limb>(after);
        carry = static_cast<limb>(after >> 64) != 0 ? 1 : 0;
    }
}

// a += b, both n limbs, modulo 2^(64 n).
void add_limbs(limb* a, const limb* b, std::size_t n)
{
    limb carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const uint128 t = static_cast<uint128>(a[i]) + b[i] + carry;
        a[i] = static_cast<limb>(t);
        carry = static_cast<limb>(t >> 64);
    }
}

// a *= m, modulo 2^(64 n): right for two's complement where the product fits.
void multiply_limbs(limb* a, std::size_t n, limb m)
{
    limb carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const uint128 t = static_cast<uint128>(a[i]) * m + carry;
        a[i] = static_cast<limb>(t);
        carry = static_cast<limb>(t >> 64);
    }
}

void negate_limbs(limb* a, std::size_t n)
{
    limb carry = 1;
    for (std::size_t i = 0; i < n; ++i) {
        const uint128 t = static_cast<uint128>(~a[i]) + carry;
        a[i] = static_cast<limb>(t);
        carry = static_cast<limb>(t >> 64);
    }
}

mpz_class magnitude_of(const limb* a, std::size_t n)
{
    mpz_class v;
    mpz_import(v.get_mpz_t(), n, -1, sizeof(limb), 0, 0, a);
    return v;
}

// The doubles' part: those above 0 less those below.
mpz_class binary_of(const exact_sum& s)
{
    return magnitude_of(binary_part(s, false), binary_limbs) - magnitude_of(binary_part(s, true), binary_limbs);
}

mpz_class whole_of(const limb* a, std::size_t n)
{
    std::vector<limb> magnitude(a, a + n);
    const bool negative = (magnitude.back() >> 63) != 0;
    if (negative)
        negate_limbs(magnitude.data(), n);
    mpz_class v;
    mpz_import(v.get_mpz_t(), n, -1, sizeof(limb), 0, 0, magnitude.data());
    return negative ? mpz_class(-v) : v;
}

// v into n limbs; false where it does not fit them with its sign.
bool limbs_of(const mpz_class& v, limb* a, std::size_t n)
{
    if (mpz_sizeinbase(v.get_mpz_t(), 2) >= 64 * n)
        return false;
    std::fill(a, a + n, limb{0});
    mpz_export(a, nullptr, -1, sizeof(limb), 0, 0, v.get_mpz_t());
    if (sgn(v) < 0)
        negate_limbs(a, n);
    return true;
}

// A 128-bit magnitude times `times`, in three limbs.
void product_limbs(uint128 magnitude, std::uint64_t times, limb out[3])
{
    const uint128 low = static_cast<uint128>(static_cast<limb>(magnitude)) * times;
    const uint128 high = static_cast<uint128>(static_cast<limb>(magnitude >> 64)) * times;
    const uint128 middle = (low >> 64) + static_cast<limb>(high);
    out[0] = static_cast<limb>(low);
    out[1] = static_cast<limb>(middle);
    out[2] = static_cast<limb>((high >> 64) + (middle >> 64));
}

// The units moved into the spilled part, so that they start again from 0.
void spill(exact_sum& s)
{
    open_beyond(s);
    const bool negative = s.units < 0;
    const uint128 magnitude = negative ? -static_cast<uint128>(s.units) : static_cast<uint128>(s.units);
    const limb m[2] = {static_cast<limb>(magnitude), static_cast<limb>(magnitude >> 64)};
    add_shifted(spilled_part(s), spilled_limbs, m, 2, negative, 0);
    s.units = 0;
}

// The sum at a scale at least `scale`.
void to_scale(exact_sum& s, int scale)
{
    if (scale <= s.scale)
        return;
    const int steps = scale - s.scale;
    int128 units = 0;
    if (!rescaled(s.units, steps, units)) {
        spill(s);
        units = 0;
    }
    s.units = units;
    if (!s.beyond.empty())
        multiply_limbs(spilled_part(s), spilled_limbs, static_cast<limb>(powers_of_ten64[steps]));
    s.scale = scale;
}

// An exact decimal `times` times, at the finer scale of the two.
void add_units(exact_sum& s, const decimal& x, std::uint64_t times)
{
    to_scale(s, x.scale);
    if (!has_room(s.units))
        spill(s);
    // Below 2^63 times 10^18: within 128 bits.
    const int128 term = static_cast<int128>(x.mantissa) * power_of_ten128(s.scale - x.scale);
    if (times == 1 && within_sum_range(term)) {  // one observation the units have room for
        s.units += term;
        return;
    }
    const bool negative = term < 0;
    limb m[3];
    product_limbs(negative ? -static_cast<uint128>(term) : static_cast<uint128>(term), times, m);
    if (m[2] == 0 && m[1] < (limb{1} << 56)) {  // below 2^120
        const auto magnitude = static_cast<int128>((static_cast<uint128>(m[1]) << 64) | m[0]);
        const int128 product = negative ? -magnitude : magnitude;
        // A count's product joins the units within the range.
        if (within_sum_range(s.units + product)) {
            s.units += product;
            return;
        }
    }
    open_beyond(s);
    add_shifted(spilled_part(s), spilled_limbs, m, 3, negative, 0);
}

// A double `times` times, exactly: its 53-bit mantissa at its power of two, taken from its
// bits (the library's frexp and ldexp are slower by far here).
void add_double(exact_sum& s, double v, std::uint64_t times)
{
    const auto bits = std::bit_cast<std::uint64_t>(v);
    const auto field = static_cast<int>((bits >> 52) & 0x7ff);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    if (field != 0)
        mantissa |= std::uint64_t{1} << 52;  // else a subnormal, of the least exponent
    if (times == 0)
        return;
    // Even a zero leaves the units no longer the whole story: a value taken as its double
    // may have decimals past their scale.
    open_beyond(s);
    if (mantissa == 0)
        return;
    const int exponent = field == 0 ? binary_exponent : field - 1075;
    limb m[3];
    product_limbs(mantissa, times, m);
    add_shifted(binary_part(s, (bits >> 63) != 0), binary_limbs, m, 3, false,
                static_cast<unsigned>(exponent - binary_exponent));
}

}  // namespace

void add_to_sum_slowly(exact_sum& s, const decimal& x)
{
    if (x.exact)
        add_units(s, x, 1);
    else
        add_double(s, x.value, 1);
}

void add_to_sum_times(exact_sum& s, const decimal& x, std::uint64_t times)
{
    if (x.exact)
        add_units(s, x, times);
    else
        add_double(s, x.value, times);
}

void add_sums(exact_sum& into, const exact_sum& from)
{
    exact_sum added = from;
    const int scale = std::max(into.scale, added.scale);
    to_scale(into, scale);
    to_scale(added, scale);
    if (!has_room(into.units))
        spill(into);
    if (!within_sum_range(added.units))
        spill(added);
    into.units += added.units;
    if (added.beyond.empty())
        return;
    open_beyond(into);
    add_limbs(spilled_part(into), spilled_part(added), spilled_limbs);
    add_limbs(binary_part(into, false), binary_part(added, false), binary_limbs);
    add_limbs(binary_part(into, true), binary_part(added, true), binary_limbs);
}

void sum_ratio(const exact_sum& s, mpz_class& p, mpz_class& q)
{
    p = exact_whole(s.units);
    mpz_ui_pow_ui(q.get_mpz_t(), 10, static_cast<unsigned long>(s.scale));
    if (s.beyond.empty())
        return;
    p += whole_of(spilled_part(s), spilled_limbs);
    const mpz_class binary = binary_of(s);
    if (sgn(binary) == 0)
        return;
    // p / q + binary / 2^1074 over one denominator.
    p = (p << -binary_exponent) + binary * q;
    q <<= -binary_exponent;
}

bool same_sum(const exact_sum& a, const exact_sum& b)
{
    mpz_class pa, qa, pb, qb;
    sum_ratio(a, pa, qa);
    sum_ratio(b, pb, qb);
    return pa * qb == pb * qa;
}

long double sum_value(const exact_sum& s)
{
    if (s.units_alone) {
        // Whole units and the scale divided separately, so a huge sum does not lose its digits.
        const int128 p = power_of_ten128(s.scale);
        const int128 whole = s.units / p;
        const int128 part = s.units % p;
        return static_cast<ext>(whole) + static_cast<ext>(part) / static_cast<ext>(p);
    }
    mpz_class p, q;
    sum_ratio(s, p, q);
    return nearest_long_double(p, q);
}

long double shifted_sum(const exact_sum& s, std::uint64_t n, long double origin_units, int decimals)
{
    const long double offset = static_cast<ext>(n) * origin_units;
    int128 units = 0;
    if (s.units_alone && s.scale <= decimals && std::fabs(offset) < 1e36L &&
        rescaled(s.units, decimals - s.scale, units))
        return static_cast<ext>(units - static_cast<int128>(offset));
    // sum 10^decimals - n origin, over the sum's denominator.
    mpz_class p, q;
    sum_ratio(s, p, q);
    mpz_class scaled;
    mpz_ui_pow_ui(scaled.get_mpz_t(), 10, static_cast<unsigned long>(decimals));
    const mpz_class shifted = p * scaled - mpz_class(static_cast<unsigned long>(n)) * exact_whole(origin_units) * q;
    return nearest_long_double(shifted, q);
}

void beyond_parts(const exact_sum& s, mpz_class& spilled, mpz_class& binary)
{
    spilled = 0;
    binary = 0;
    if (s.beyond.empty())
        return;
    spilled = whole_of(spilled_part(s), spilled_limbs);
    binary = binary_of(s);
}

bool set_beyond_parts(exact_sum& s, const mpz_class& spilled, const mpz_class& binary)
{
    s.beyond.clear();
    open_beyond(s);
    const mpz_class magnitude = abs(binary);
    return limbs_of(spilled, spilled_part(s), spilled_limbs) &&
           limbs_of(magnitude, binary_part(s, sgn(binary) < 0), binary_limbs);
}

}  // namespace groupstat
