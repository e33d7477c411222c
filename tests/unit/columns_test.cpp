#include <gtest/gtest.h>

#include "class_lists.h"
#include "dialogue/record.h"
#include "run_helper.h"

using namespace groupstat;

namespace {

TEST(Columns, SampleRun)
{
    run_with(sample_input);
    const baze_type& a = x.baze[0];
    const baze_type& b = x.baze[1];
    EXPECT_EQ((std::vector<int>{a.xi, a.fi, a.gi}), (std::vector<int>{4, 3, 3}));
    EXPECT_EQ((std::vector<int>{b.xi, b.fi, b.gi}), (std::vector<int>{14, 2, 5}));
    EXPECT_EQ(a.si, 0.5f);
    EXPECT_EQ(b.si, 1.0f / 3.0f);
}

TEST(Columns, EmptyClassCarriesTheCumulativeFrequency)
{
    run_with("3 3 0 9 10 19 20 29  1 25 26");
    EXPECT_EQ(x.baze[1].fi, 0);
    EXPECT_EQ(x.baze[1].gi, 1);
    EXPECT_EQ(x.baze[1].si, 0.0f);
    EXPECT_EQ(x.baze[2].gi, 3);
    run_with("1 2 0 9 10 19  15");
    EXPECT_EQ(x.baze[0].gi, 0);
}

TEST(Columns, ObservationsOutsideEveryClassLowerTheRelativeFrequencies)
{
    run_with(sample_input);
    EXPECT_LT(x.baze[0].si + x.baze[1].si, 1.0f);
    EXPECT_EQ(x.baze[1].gi, 5);
}

TEST(Columns, MidpointsTruncateTowardZeroWithoutWrapping)
{
    const struct {
        const char* bounds;
        int xi;
    } cases[] = {{"1 10", 5},
                 {"0 9", 4},
                 {"-3 0", -1},
                 {"-10 -1", -5},
                 {"32767 32767", 32767},
                 {"-32768 -32768", -32768},
                 {"-32768 32767", 0},
                 {"30000 32000", 31000}};
    for (const auto& c : cases) {
        run_with(std::string("1 1 ") + c.bounds + " 0");
        EXPECT_EQ(x.baze[0].xi, c.xi) << c.bounds;
    }
}

TEST(Columns, ValuesAreListedLargestFirstWithTheirCounts)
{
    run_with("7 1 -50 50  3 -2 5 3 40 -2 3");
    EXPECT_EQ(class_values(0), (std::vector<int16>{40, 5, 3, -2}));
    EXPECT_EQ(class_counts(0), (std::vector<int16>{1, 1, 3, 2}));
}

}  // namespace
