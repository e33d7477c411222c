/*
 * Checks that p / q rounds to the nearest double and long double, ties going to the even
 * neighbour, and that whole numbers and long doubles turn into exact integers and ratios. Each
 * quotient is built as GMP integers, and narrowed to 128 bits where it fits so that both overloads
 * face the same value. Expected results come from hand-worked tables at the ties and range limits,
 * from the C library reading the same decimal, or from the other overload. The random tests use
 * fixed seeds, so a failure comes back on the next run.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "base/exact_ratio.h"

namespace groupstat {
namespace {

mpz_class two_to(unsigned long k)
{
    mpz_class x = 1;
    return x << k;
}

// GMP computes the power in integers, so 10^400, far past the largest double, is still exact.
mpz_class ten_to(unsigned long k)
{
    mpz_class x;
    mpz_ui_pow_ui(x.get_mpz_t(), 10, k);
    return x;
}

// The sign does not count towards the size. At 126 bits or fewer a value stays clear of the sign
// bit; 2^127 - 1 is left out here and tried among the ends of the range instead.
bool fits_128(const mpz_class& x) { return mpz_sizeinbase(x.get_mpz_t(), 2) <= 126; }

// Precondition: the magnitude is below 2^127, or the high half would run into the sign bit.
int128 as_128(const mpz_class& x)
{
    // The halves are taken from the magnitude because mpz_get_ui ignores the sign and returns just
    // the low 64 bits. For -(2^64 + 5) the high half is 1 and the low half 5, and the sign is put
    // back at the end.
    const mpz_class a = abs(x);
    const auto high = static_cast<int128>(mpz_get_ui(mpz_class(a >> 64).get_mpz_t()));
    const int128 v = high << 64 | static_cast<int128>(mpz_get_ui(a.get_mpz_t()));
    return sgn(x) < 0 ? -v : v;
}

// Equal, and of the same sign where that is zero.
testing::AssertionResult same(double have, double want)
{
    // == takes 0.0 and -0.0 as equal, so the sign bits are compared too; a result that lost the
    // sign of a tiny negative quotient fails here.
    if (have == want && std::signbit(have) == std::signbit(want))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << std::hexfloat << have << " where " << want << " was wanted";
}

constexpr double infinity = std::numeric_limits<double>::infinity();

// Each rounded three ways that must agree: from GMP's integers, from 128 bits where both
// fit, and with both multiplied by 2^300, so that the arithmetic beyond 128 bits does it.
TEST(ExactRatio, TheNearestDoubleTiesToEven)
{
    const mpz_class tie = two_to(53) + 1;  // halfway between 2^53 and 2^53 + 2
    // The largest double is 2^1024 - 2^971, so the tie with infinity lies half a step higher, at
    // 2^1024 - 2^970.
    const mpz_class top = two_to(1024);
    const struct {
        const char* name;
        mpz_class p, q;
        double want;
    } cases[] = {
        {"a third", 1, 3, 0x1.5555555555555p-2},
        {"a tenth", 1, 10, 0.1},
        {"a tenth below zero", -1, 10, -0.1},
        {"a whole number", 6, 3, 2},
        {"zero", 0, 5, 0},
        {"a tie to the even below", tie, 1, 0x1p53},
        {"a tie to the even above", tie + 2, 1, 0x1p53 + 4},
        {"just above a tie", 3 * tie + 1, 3, 0x1p53 + 2},
        {"just below a tie", 3 * tie - 1, 3, 0x1p53},
        {"a tie below zero", -tie, 1, -0x1p53},
        {"a tie between 1 and the next", tie, two_to(53), 1},
        {"a tie between the next two", tie + 2, two_to(53), 1 + 0x1p-51},
        {"2^127 - 1 rounds up", two_to(127) - 1, 1, 0x1p127},
        {"below 2^-127 by a little", 1, two_to(127) - 1, 0x1p-127},
        {"a huge numerator", ten_to(60), 7, 0x1.6c22a2a035f29p+196},
        {"a huge numerator below zero", -ten_to(30) - 7, 3, -0x1.0d43b7bc05df1p+98},
        {"both huge", ten_to(400), ten_to(100), 1e300},
        {"the smallest subnormal", 1, two_to(1074), 0x1p-1074},
        {"half the smallest: a tie to zero", 1, two_to(1075), 0},
        {"just above half the smallest", -1, two_to(1075) - 1, -0x1p-1074},
        {"a quarter of the smallest", 1, two_to(1076), 0},
        {"three quarters of the smallest", 3, two_to(1076), 0x1p-1074},
        {"a subnormal tie to even", 3, two_to(1075), 0x1p-1073},
        {"a tie up to the smallest normal", two_to(53) - 1, two_to(1075), DBL_MIN},
        {"below zero, rounding to zero", -1, two_to(1080), -0.0},
        {"the largest double", top - two_to(971), 1, DBL_MAX},
        {"just below the tie with infinity", top - two_to(970) - 1, 1, DBL_MAX},
        {"the tie with infinity", top - two_to(970), 1, infinity},
        {"2^1024", top, 1, infinity},
        {"2^1024 below zero", -top, 1, -infinity},
        {"far past the largest", ten_to(400), 3, infinity},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(same(nearest_double(c.p, c.q), c.want)) << c.name;
        // A case too big for 128 bits, such as a denominator of 2^1074, skips this check and
        // relies on the two in GMP's integers.
        if (fits_128(c.p) && fits_128(c.q)) {
            EXPECT_TRUE(same(nearest_double(as_128(c.p), as_128(c.q)), c.want)) << c.name << ", in 128 bits";
        }
        EXPECT_TRUE(same(nearest_double(mpz_class(c.p << 300), mpz_class(c.q << 300)), c.want))
            << c.name << ", times 2^300";
    }
}

TEST(ExactRatio, TheEndsOf128Bits)
{
    // All bits but the top one, 2^127 - 1; the next constant is the top bit alone, -2^127, whose
    // magnitude has no positive counterpart in 128 bits.
    const int128 most = ~(int128{1} << 127);
    const int128 least = int128{1} << 127;
    EXPECT_TRUE(same(nearest_double(least, 1), -0x1p127));
    EXPECT_TRUE(same(nearest_double(most, 1), 0x1p127));
    EXPECT_TRUE(same(nearest_double(1, most), 0x1p-127));
    // The quotient is beyond -1 by about 2^-127, far less than half a step of a double there, so
    // it rounds to -1.
    EXPECT_TRUE(same(nearest_double(least, most), -1));
    EXPECT_TRUE(same(nearest_double(most - 2, most), 1));
}

TEST(ExactRatio, TheNearestLongDoubleTiesToEven)
{
    // Halfway between 2^64 and 2^64 + 2: the expected values assume a long double with a 64-bit
    // significand, and would not hold where long double is narrower or wider.
    const mpz_class tie = two_to(64) + 1;
    const struct {
        const char* name;
        mpz_class p, q;
        long double want;
    } cases[] = {
        {"a third", 1, 3, 0xaaaaaaaaaaaaaaabp-65L},
        {"a tenth", 1, 10, 0.1L},
        {"a tenth below zero", -1, 10, -0.1L},
        {"a huge numerator", ten_to(60), 7, 0xb61151501af94bbdp133L},
        {"a tie to the even below", tie, 1, 0x1p64L},
        {"a tie to the even above", tie + 2, 1, 0x1p64L + 4},
        {"just above a tie", 3 * tie + 1, 3, 0x1p64L + 2},
        {"the smallest subnormal", 1, two_to(16445), LDBL_TRUE_MIN},
        {"half the smallest: a tie to zero", 1, two_to(16446), 0},
        {"just above half the smallest", 1, two_to(16446) - 1, LDBL_TRUE_MIN},
        {"the tie with infinity", two_to(16384) - two_to(16383 - 64), 1, std::numeric_limits<long double>::infinity()},
        {"just below that tie", two_to(16384) - two_to(16383 - 64) - 1, 1, LDBL_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nearest_long_double(c.p, c.q), c.want) << c.name;
}

// Against the C library's reading of the same decimal, which rounds correctly: p / 10^k,
// p of every length up to 126 bits.
TEST(ExactRatio, AgreesWithReadingTheDecimal)
{
    std::mt19937_64 random(20261224);
    for (int i = 0; i < 20000; ++i) {
        const int bits = 1 + static_cast<int>(random() % 126);
        const auto high = static_cast<int128>(random()) << 64 | static_cast<int128>(random());
        // The mask keeps the low bits and the OR sets the highest of them, so the length is
        // exactly as drawn: with bits = 3 the result is 4 to 7.
        const int128 magnitude = (high & ((int128{1} << bits) - 1)) | int128{1} << (bits - 1);
        const int128 p = i % 3 == 0 ? -magnitude : magnitude;
        const auto k = static_cast<unsigned long>(random() % 60);
        const mpz_class exact_p = exact_whole(p);
        const std::string text = exact_p.get_str() + "e-" + std::to_string(k);
        const double want = std::strtod(text.c_str(), nullptr);
        ASSERT_TRUE(same(nearest_double(exact_p, ten_to(k)), want)) << text;
        // 10^38 is below 2^127, about 1.7 * 10^38, while 10^39 is past it, so larger powers are
        // tried in GMP's integers alone.
        if (k <= 38) {
            ASSERT_TRUE(same(nearest_double(p, as_128(ten_to(k))), want)) << text << ", in 128 bits";
        }
        ASSERT_EQ(nearest_long_double(exact_p, ten_to(k)), std::strtold(text.c_str(), nullptr)) << text;
    }
}

// Any p / q, in 128 bits against beyond them.
TEST(ExactRatio, The128BitsAgreeWithGmp)
{
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        const auto part = [&](int bits) {
            const auto x = static_cast<int128>(random()) << 64 | static_cast<int128>(random());
            // Setting the lowest bit keeps either part from being zero, so q is a valid
            // denominator.
            return (x & ((int128{1} << bits) - 1)) | 1;
        };
        const int128 p = part(1 + static_cast<int>(random() % 126)) * (i % 2 == 0 ? 1 : -1);
        const int128 q = part(1 + static_cast<int>(random() % 126));
        const double have = nearest_double(p, q);
        // Multiplying both parts by 2^200 leaves the quotient as it is but makes each at least 201
        // bits long, too long for the 128-bit arithmetic.
        ASSERT_TRUE(same(have, nearest_double(mpz_class(exact_whole(p) << 200), mpz_class(exact_whole(q) << 200))));
    }
}

TEST(ExactRatio, WholeNumbersAndLongDoublesExactly)
{
    EXPECT_EQ(exact_whole(int128{-1} << 100).get_str(), mpz_class(-two_to(100)).get_str());
    // The shift reaches the sign bit, so this is -2^127, a value that cannot be negated within 128
    // bits.
    EXPECT_EQ(exact_whole(int128{1} << 127).get_str(), "-170141183460469231731687303715884105728");
    EXPECT_EQ(exact_whole(0x1p70L).get_str(), two_to(70).get_str());
    // This needs 64 significant bits of range, more than a double's 53, so a detour through double
    // could change the digits.
    EXPECT_EQ(exact_whole(-12345678901234567890.0L).get_str(), "-12345678901234567890");
    EXPECT_EQ(exact_whole(0.0L).get_str(), "0");
    for (const long double x : {0.1L, -2.5L, 1e-300L, LDBL_TRUE_MIN, LDBL_MAX, -0x1.fffffffffffffffep-16383L}) {
        mpz_class p;
        mpz_class q;
        exact_ratio_of(x, p, q);
        EXPECT_EQ(nearest_long_double(p, q), x) << x;
        // One set bit means the denominator is a positive power of two, as a binary floating-point
        // value allows.
        EXPECT_EQ(mpz_popcount(q.get_mpz_t()), 1u) << x;
    }
}

}  // namespace
}  // namespace groupstat
