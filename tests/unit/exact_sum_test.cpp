#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>

#include "base/exact_ratio.h"

#include "data/collecting/exact_sum.h"

namespace groupstat {
namespace {

const int128 edge = int128{1} << 120;

decimal exact(std::int64_t mantissa, int scale)
{
    return {static_cast<double>(mantissa) / powers_of_ten_double[scale], mantissa, scale, true};
}

exact_sum sum_of(int128 units, int scale)
{
    exact_sum s;
    s.units = units;
    s.scale = scale;
    return s;
}

// The sum exactly, as a rational.
mpq_class value_of(const exact_sum& s)
{
    mpz_class p, q;
    sum_ratio(s, p, q);
    mpq_class v(p, q);
    v.canonicalize();
    return v;
}

mpq_class units_value(int128 units, int scale)
{
    mpq_class v(exact_whole(units), exact_whole(power_of_ten128(scale)));
    v.canonicalize();
    return v;
}

// A rational as the tests compare it: its text.
std::string text(const mpq_class& v) { return v.get_str(); }

// The units step to a finer scale while each step starts within +-2^120, and a term joins
// them while it is within that too (no value the reader makes exact has digits enough to
// leave it); past that what passes is held beyond the units, and the sum stays exact.
TEST(ExactSum, StaysInUnitsWhileEachStepToAFinerScaleStartsWithinTheRange)
{
    const struct {
        const char* name;
        int128 units;  // of the sum so far
        int scale;
        decimal added;
        bool alone;
        int128 after;  // where in the units alone, at the finer scale of the two
    } cases[] = {
        {"one step from just inside", edge - 1, 0, exact(5, 1), true, (edge - 1) * 10 + 5},
        {"one step from the edge", edge, 0, exact(5, 1), false, 0},
        {"one step from just inside, below", -(edge - 1), 0, exact(-5, 1), true, -(edge - 1) * 10 - 5},
        {"one step from the edge, below", -edge, 0, exact(5, 1), false, 0},
        {"two steps, the last from just inside", (edge - 1) / 10, 0, exact(5, 2), true, (edge - 1) / 10 * 100 + 5},
        {"two steps, the last from outside", edge / 10 + 1, 0, exact(5, 2), false, 0},
        {"a term within the range", 1, 18, exact(999999999999999999, 0), true,
         int128{999999999999999999} * power_of_ten128(18) + 1},
        {"a term beyond it", 1, 18, exact(2000000000000000000, 0), false, 0},
    };
    for (const auto& c : cases) {
        exact_sum s = sum_of(c.units, c.scale);
        add_to_sum(s, c.added);
        EXPECT_EQ(s.units_alone, c.alone) << c.name;
        if (c.alone && s.units_alone) {
            EXPECT_TRUE(s.units == c.after) << c.name;
            EXPECT_EQ(s.scale, std::max(c.scale, c.added.scale)) << c.name;
        }
        EXPECT_EQ(text(value_of(s)), text(units_value(c.units, c.scale) + units_value(c.added.mantissa, c.added.scale)))
            << c.name;
    }
}

// Two sums add at the finer scale of the two, exactly, also where one would leave the range.
TEST(ExactSum, SumsAddAtTheFinerScaleExactly)
{
    const struct {
        const char* name;
        exact_sum into;
        exact_sum from;
        bool alone;  // the units hold the sum of the two
    } cases[] = {
        {"the coarser from just inside", sum_of(edge - 1, 0), sum_of(3, 1), true},
        {"the coarser from the edge", sum_of(edge, 0), sum_of(3, 1), false},
        {"the one added just inside", sum_of(5, 1), sum_of(edge - 1, 1), true},
        {"the one added at the edge", sum_of(5, 1), sum_of(edge, 1), false},
        {"the one added coarser, from the edge", sum_of(5, 1), sum_of(-edge, 0), false},
    };
    for (const auto& c : cases) {
        exact_sum into = c.into;
        add_sums(into, c.from);
        EXPECT_EQ(into.units_alone, c.alone) << c.name;
        EXPECT_EQ(into.scale, 1) << c.name;
        EXPECT_EQ(text(value_of(into)), text(value_of(c.into) + value_of(c.from))) << c.name;
    }
}

// Doubles, from the least subnormal to the largest, join decimals exactly, times a count
// too, and a sum made in parts in any grouping is the sum made at once.
TEST(ExactSum, DoublesJoinExactlyInAnyGrouping)
{
    const decimal values[] = {
        {1e300, 1, 0, false},
        {-1e-300, 1, 0, false},
        {std::numeric_limits<double>::denorm_min(), 1, 0, false},
        {std::numeric_limits<double>::max(), 1, 0, false},
        exact(999999999999999999, 18),
        {-std::numeric_limits<double>::max(), 1, 0, false},
        exact(-7, 2),
        {0.1, 1, 0, false},
        exact(123456789012345678, 0),
        {-1e-320, 1, 0, false},
    };
    mpq_class want = 0;
    exact_sum whole;
    for (const decimal& x : values) {
        add_to_sum(whole, x);
        want += x.exact ? units_value(x.mantissa, x.scale) : mpq_class(x.value);
    }
    EXPECT_EQ(text(value_of(whole)), text(want));
    for (std::size_t cut = 0; cut <= std::size(values); ++cut) {
        exact_sum head, tail;
        for (std::size_t i = 0; i < std::size(values); ++i)
            add_to_sum(i < cut ? head : tail, values[i]);
        add_sums(head, tail);
        EXPECT_EQ(text(value_of(head)), text(want)) << "cut at " << cut;
        EXPECT_TRUE(same_sum(head, whole)) << "cut at " << cut;
    }
    exact_sum times;
    const std::uint64_t count = std::uint64_t{1} << 62;
    for (const decimal& x : values)
        add_to_sum_times(times, x, count);
    EXPECT_EQ(text(value_of(times)), text(want * mpq_class(mpz_class(static_cast<unsigned long>(count)))));
    // Through the words of a state and back.
    mpz_class spilled, binary;
    beyond_parts(times, spilled, binary);
    exact_sum back = sum_of(times.units, times.scale);
    ASSERT_TRUE(set_beyond_parts(back, spilled, binary));
    EXPECT_EQ(text(value_of(back)), text(value_of(times)));
}

}  // namespace
}  // namespace groupstat
