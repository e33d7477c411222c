#include <gtest/gtest.h>

#include <string>

#include "data/collecting/collector.h"
#include "data/reading/number_text.h"

namespace groupstat {
namespace {

decimal number(const std::string& text) { return parse_decimal(text, false).value(); }

// A rule's collector for a file read again keeps a count per value while it fits, as one
// keeping the values does, and nothing once it no longer fits, merged or not.
TEST(TallyOnly, KeepsNothingOnceTheCountPerValueNoLongerFits)
{
    for (const bool tally_only : {false, true}) {
        class_plan plan;
        plan.kind = plan_kind::rule;
        plan.rule = class_rule::scott;
        plan.tally_only = tally_only;
        data_collector few = make_collector(plan);
        for (int k = 0; k < 1000; ++k)
            collect(few, number(std::to_string(k % 7)));
        EXPECT_TRUE(few.tallied);

        data_collector spread = make_collector(plan);
        for (int k = 0; k < 100000; ++k)
            collect(spread, number(std::to_string(k * 37) + ".5"));
        EXPECT_FALSE(spread.tallied);
        EXPECT_EQ(spread.values.empty(), tally_only);
        EXPECT_EQ(spread.n, 100000U);

        data_collector more_few = few;
        merge_into(spread, more_few);
        EXPECT_EQ(spread.values.empty(), tally_only) << "a count per value merged in";
        merge_into(few, spread);
        EXPECT_FALSE(few.tallied);
        EXPECT_EQ(few.values.empty(), tally_only) << "merged into a count per value";
        EXPECT_EQ(few.n, 102000U);
    }
}

}  // namespace
}  // namespace groupstat
