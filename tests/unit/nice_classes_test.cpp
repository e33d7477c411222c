// Classes from a count or a rule: the nice width whose count comes nearest K, worked by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "data/classes/class_layout.h"
#include "stats/modal_class.h"

namespace groupstat {
namespace {

struct nice_case {
    const char* name;
    long double smallest, biggest;  // in units of the data's unit
    int k;
    int most;
    long double width, start;  // in units
    std::size_t count;
};

const nice_case nice_cases[] = {
    {"1..17, 11 asked: width 2 from 0", 1, 17, 11, 1000, 2, 0, 9},
    {"a tie of 4 and 2 for 3: the wider", 3, 30, 3, 1000, 20, 0, 2},
    {"3..30, 5 asked: width 10", 3, 30, 5, 1000, 10, 0, 4},
    {"hundredths 0.12..0.97, 8 asked: width 0.1 from 0.1", 12, 97, 8, 1000, 10, 10, 9},
    {"2.5 times ten, a multiple of the unit", 0, 99, 4, 1000, 25, 0, 4},
    {"negative limits", -100, -81, 2, 1000, 10, -100, 2},
    {"across 0 one class cannot be: two, the narrowest", -5, 5, 1, 1000, 10, -10, 2},
    {"the screen's cap of 20: 11 of width 500", 1, 5000, 50, 20, 500, 0, 11},
    {"one value: one class of the unit", 7, 7, 5, 1000, 1, 7, 1},
};

class NiceClasses : public testing::TestWithParam<nice_case> {};

TEST_P(NiceClasses, WidthStartAndCount)
{
    const nice_case& c = GetParam();
    const nice_classes got = choose_nice_classes(c.smallest, c.biggest, c.k, c.most);
    EXPECT_EQ(got.width_units, c.width) << c.name;
    EXPECT_EQ(got.start_units, c.start) << c.name;
    EXPECT_EQ(got.count, c.count) << c.name;
    EXPECT_LE(got.start_units, c.smallest) << c.name;
    EXPECT_GT(got.start_units + static_cast<long double>(got.count) * got.width_units, c.biggest) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, NiceClasses, testing::ValuesIn(nice_cases),
                         [](const testing::TestParamInfo<nice_case>& info) {
                             return "case" + std::to_string(info.index);
                         });

// Closed on the right: the classes end on the width's multiples, from one unit past one,
// and a value on a multiple closes its class rather than opening one of its own.
const nice_case closed_cases[] = {
    {"1..100, 8 asked: ten of width 10 from 1, none for the 100 alone", 1, 100, 8, 1000, 10, 1, 10},
    {"0..100: the 0 closes the class from -19, 6 of width 20 nearer 8 than 11 of 10", 0, 100, 8, 1000, 20, -19, 6},
    {"negative limits: -100 closes the class from -119", -100, -81, 2, 1000, 20, -119, 2},
    {"hundredths 0.10..0.90, 8 asked: width 0.1 from 0.01", 10, 90, 8, 1000, 10, 1, 9},
    {"one value: one class of the unit", 7, 7, 5, 1000, 1, 7, 1},
};

class ClosedClasses : public testing::TestWithParam<nice_case> {};

TEST_P(ClosedClasses, EndOnTheMultiples)
{
    const nice_case& c = GetParam();
    const nice_classes got = choose_closed_classes(c.smallest, c.biggest, c.k, c.most, true);
    EXPECT_EQ(got.width_units, c.width) << c.name;
    EXPECT_EQ(got.start_units, c.start) << c.name;
    EXPECT_EQ(got.count, c.count) << c.name;
    EXPECT_EQ(std::fmod(got.start_units - 1, got.width_units), 0) << c.name;
    const nice_classes left = choose_closed_classes(c.smallest, c.biggest, c.k, c.most, false);
    const nice_classes plain = choose_nice_classes(c.smallest, c.biggest, c.k, c.most);
    EXPECT_EQ(left.start_units, plain.start_units) << c.name;
    EXPECT_EQ(left.count, plain.count) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ClosedClasses, testing::ValuesIn(closed_cases),
                         [](const testing::TestParamInfo<nice_case>& info) {
                             return "case" + std::to_string(info.index);
                         });

// Of unequal widths the densest class is modal, compared exactly even where the products
// of counts and widths pass what a long double holds.
TEST(ModalClass, ByDensityExactly)
{
    const long double big = 0x1p40L;
    const std::uint64_t fi[] = {1u << 20, 1u << 20, 3};
    const long double width[] = {big + 2, big + 3, 1};
    // 2^20 / (2^40 + 2) and 2^20 / (2^40 + 3) differ by less than a long double tells apart
    // at their products; the first is denser, so stays modal either way. The third is 3.
    EXPECT_EQ(choose_modal_class_by_density(fi, width).index, 2u);
    const std::uint64_t close[] = {std::uint64_t{1} << 40, (std::uint64_t{1} << 40) + 1};
    const long double near[] = {big + 2, big + 3};
    // 2^40 / (2^40 + 2) < (2^40 + 1) / (2^40 + 3): the second, by 2 in 2^80.
    const modal_class m = choose_modal_class_by_density(close, near);
    EXPECT_EQ(m.index, 1u);
    EXPECT_TRUE(m.by_density);
    EXPECT_EQ(m.before, std::int64_t{1} << 40);
    EXPECT_EQ(m.after, 0);
}

}  // namespace
}  // namespace groupstat
