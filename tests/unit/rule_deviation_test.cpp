// Scott's rule reads the sample standard deviation, of n - 1.
#include <gtest/gtest.h>

#include "data/classes/class_rules.h"

namespace groupstat {
namespace {

// 0..10: of the sample deviation (sqrt 11) 10 / 5.22, 2 classes; of the population's
// (sqrt 10) it would be 10 / 4.98, 3. And 0, 1, 2: 1 class, not 2.
TEST(RuleDeviation, ScottsRuleTakesTheSampleDeviation)
{
    const struct {
        int last;
        int k;
    } cases[] = {{10, 2}, {2, 1}, {31, 3}};
    for (const auto& c : cases) {
        compact_values values;
        for (int v = 0; v <= c.last; ++v)
            keep_double(values, v);
        EXPECT_EQ(rule_classes(class_rule::scott, values), c.k) << "0.." << c.last;
    }
}

}  // namespace
}  // namespace groupstat
