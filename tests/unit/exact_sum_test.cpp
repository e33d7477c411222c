#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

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

// The units step to a finer scale while each step starts within +-2^120, and a term joins
// them while it is within that too (no value the reader makes exact has digits enough to
// leave it); past that the sum is no longer exact.
TEST(ExactSum, StaysExactWhileEachStepToAFinerScaleStartsWithinTheRange)
{
    const struct {
        const char* name;
        int128 units;  // of the sum so far
        int scale;
        decimal added;
        bool exact;
        int128 after;  // where exact, at the finer scale of the two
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
        EXPECT_EQ(s.exact, c.exact) << c.name;
        if (c.exact && s.exact) {
            EXPECT_TRUE(s.units == c.after) << c.name;
            EXPECT_EQ(s.scale, std::max(c.scale, c.added.scale)) << c.name;
        }
    }
}

// Two exact sums add at the finer scale of the two by the same steps; where one would
// leave the range, the sum added into is left as it was.
TEST(ExactSum, SumsAddAtTheFinerScaleWhileTheyStayWithinTheRange)
{
    const struct {
        const char* name;
        exact_sum into;
        exact_sum from;
        bool added;
        int128 after;  // at scale 1
    } cases[] = {
        {"the coarser from just inside", sum_of(edge - 1, 0), sum_of(3, 1), true, (edge - 1) * 10 + 3},
        {"the coarser from the edge", sum_of(edge, 0), sum_of(3, 1), false, 0},
        {"the one added just inside", sum_of(5, 1), sum_of(edge - 1, 1), true, edge + 4},
        {"the one added at the edge", sum_of(5, 1), sum_of(edge, 1), false, 0},
        {"the one added coarser, from the edge", sum_of(5, 1), sum_of(-edge, 0), false, 0},
    };
    for (const auto& c : cases) {
        exact_sum into = c.into;
        EXPECT_EQ(add_sums(into, c.from), c.added) << c.name;
        EXPECT_TRUE(into.units == (c.added ? c.after : c.into.units)) << c.name;
        EXPECT_EQ(into.scale, c.added ? 1 : c.into.scale) << c.name;
    }
}

}  // namespace
}  // namespace groupstat
