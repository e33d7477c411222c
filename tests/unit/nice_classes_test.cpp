// Classes from a count or a rule: the nice width whose count comes nearest K, worked by hand.
#include <gtest/gtest.h>

#include "data/class_layout.h"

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

}  // namespace
}  // namespace groupstat
