// Runs whose values are all distinct are ordered from marks, one bit a value; a value seen
// again, however late, makes the table of places from what was filed so far.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "class_lists.h"
#include "dialogue/record.h"
#include "run_helper.h"

using namespace groupstat;

namespace {

struct order_case {
    const char* name;
    const char* input;
    std::vector<std::vector<int16>> values;  // of each class, largest first
    std::vector<std::vector<int16>> counts;
};

const order_case cases[] = {
    {"dense", "5 1 0 9  4 9 0 7 1", {{9, 7, 4, 1, 0}}, {{1, 1, 1, 1, 1}}},
    {"overlapping, the overlap in the first",
     "6 2 0 5 3 8  5 3 8 4 6 0",
     {{5, 4, 3, 0}, {8, 6}},
     {{1, 1, 1, 1}, {1, 1}}},
    {"a sorted class holding a dense one's range",
     "6 2 -1000 1000 0 9  3 900 1 -1000 2 0",
     {{900, 3, 2, 1, 0, -1000}, {}},
     {{1, 1, 1, 1, 1, 1}, {}}},
    {"a dense class after a sorted one over it",
     "5 2 0 1000 990 999  995 5 991 999 1000",
     {{1000, 999, 995, 991, 5}, {}},
     {{1, 1, 1, 1, 1}, {}}},
    {"across words and at both ends of the values",
     "8 2 -32768 -32700 32700 32767  -32768 -32705 -32640 -32641 32767 32703 32704 -32700",
     {{-32700, -32705, -32768}, {32767, 32704, 32703}},
     {{1, 1, 1}, {1, 1, 1}}},
    {"a value seen again after many",
     "8 2 0 9 10 100  3 50 7 11 99 7 50 7",
     {{7, 3}, {99, 50, 11}},
     {{3, 1}, {1, 2, 1}}},
    {"a value outside every class, twice", "4 1 0 9  3 20 20 4", {{4, 3}}, {{1, 1}}},
};

TEST(DistinctValues, EachClassListsItsOwnValuesLargestFirst)
{
    for (const order_case& c : cases) {
        run_with(c.input);
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            EXPECT_EQ(class_values(static_cast<int>(i)), c.values[i]) << c.name << ", class " << i;
            EXPECT_EQ(class_counts(static_cast<int>(i)), c.counts[i]) << c.name << ", class " << i;
        }
    }
}

// Every value of a wide range, each once, in three overlapping classes: each class lists
// its own, from the top of its range.
TEST(DistinctValues, ManyValuesInOverlappingClasses)
{
    std::string input = "30000 3 -10000 5000 0 20000 -32768 32767 ";
    for (int k = 0; k < 30000; ++k)
        input += std::to_string((k * 7919) % 30000 - 15000) + " ";
    run_with(input);
    const int tops[] = {5000, 14999, -10001};
    const int bottoms[] = {-10000, 5001, -15000};
    for (int i = 0; i < 3; ++i) {
        std::vector<int16> expected;
        for (int v = tops[i]; v >= bottoms[i]; --v)
            expected.push_back(static_cast<int16>(v));
        EXPECT_EQ(class_values(i), expected) << "class " << i;
    }
}

}  // namespace
