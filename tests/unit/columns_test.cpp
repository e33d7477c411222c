/*
 * Runs complete inputs through run_with and checks the columns it leaves for each class in the
 * global x. An input gives the number of observations, the number of classes, a pair of bounds for
 * each class and then the observations. Since the results are global, each run has to be checked
 * before the next one starts.
 */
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
    // Frequencies 3 and 2 with shares 1/2 and 1/3 mean six observations, one of them in neither
    // class.
    EXPECT_EQ(a.si, 0.5f);
    EXPECT_EQ(b.si, 1.0f / 3.0f);
}

TEST(Columns, EmptyClassCarriesTheCumulativeFrequency)
{
    // 1 falls in 0-9 and 25 and 26 in 20-29, so gi runs 1, 1, 3. In the second run the empty class
    // comes first and has nothing to carry, so its gi is 0.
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
    // Flooring would give -2 for -3 and 0, and -6 for -10 and -1. The sum 32767 + 32767 = 65534
    // does not fit in 16 bits, so it has to be formed in a wider type.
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

// counts[i][j] is how often values[i][j] occurs in class i; an empty list is a class without
// observations. Where classes overlap, an observation belongs to the first one in input order that
// contains it: with 5-9 before 0-7, both 6s and the 7 go to 5-9.
struct order_case {
    const char* name;
    const char* input;
    std::vector<std::vector<int16>> values;  // of each class, largest first
    std::vector<std::vector<int16>> counts;
};

// Classes that fill much of their range are read off it, the others sorted; overlapping
// classes each keep only the values filed in them.
const order_case order_cases[] = {
    {"dense", "8 1 0 9  4 9 0 4 7 9 1 4", {{9, 7, 4, 1, 0}}, {{2, 1, 3, 1, 1}}},
    {"dense overlapping", "9 2 0 5 3 8  5 3 8 4 6 3 0 6 8", {{5, 4, 3, 0}, {8, 6}}, {{1, 1, 2, 1}, {2, 2}}},
    {"dense within a sparse one",
     "8 2 -100 100 0 3  3 2 90 1 -100 2 0 3",
     {{90, 3, 2, 1, 0, -100}, {}},
     {{1, 2, 2, 1, 1, 1}, {}}},
    {"dense below a dense overlapping one", "5 2 5 9 0 7  6 7 1 2 6", {{7, 6}, {2, 1}}, {{1, 2}, {1, 1}}},
    {"dense over a sorted one", "6 2 2 100 0 5  3 50 4 0 1 1", {{50, 4, 3}, {1, 0}}, {{1, 1, 1}, {2, 1}}},
    {"at both ends of the values",
     "8 2 -32768 -32766 32765 32767  -32766 -32768 -32768 -32767 -32766 32767 32765 32767",
     {{-32766, -32767, -32768}, {32767, 32765}},
     {{2, 1, 2}, {2, 1}}},
};

TEST(Columns, EachClassListsItsOwnValuesLargestFirst)
{
    for (const order_case& c : order_cases) {
        run_with(c.input);
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            EXPECT_EQ(class_values(static_cast<int>(i)), c.values[i]) << c.name << ", class " << i;
            EXPECT_EQ(class_counts(static_cast<int>(i)), c.counts[i]) << c.name << ", class " << i;
        }
    }
}

}  // namespace
