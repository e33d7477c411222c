// A helper's gathering holds values and collects them a batch at a time: every collector
// must end as gathering the records one at a time leaves it.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "data/reading/number_text.h"
#include "data/tables/table_gathering.h"
#include "tests/unit/case_name.h"
#include "tests/unit/collector_held.h"

namespace groupstat {
namespace {

struct batch_case {
    std::string name;
    plan_kind kind;
    int groups;  // keys g0, g1, ... in turn, at random
    int records;
    int weighted;  // one record in this many counts 0 to 3 times (0: none)
    int missing;   // one value in this many is missing, another as many bad (0: none)
};

class_plan plan_of(plan_kind kind)
{
    class_plan plan;
    plan.kind = kind;
    plan.width = *parse_decimal("2.5", false);
    plan.count = 7;
    plan.breaks = {*parse_decimal("-10", false), *parse_decimal("0", false), *parse_decimal("25.5", false)};
    return plan;
}

// A value of zero to two decimals, mostly one, as the records of a CSV hold them.
record_value value_of(std::mt19937& rng, int missing)
{
    if (missing > 0 && rng() % missing == 0)
        return {rng() % 2 == 0 ? value_state::missing : value_state::bad, {}};
    const int decimals = rng() % 8 == 0 ? static_cast<int>(rng() % 3) : 1;
    const int units = static_cast<int>(rng() % 8000) - 2000;
    std::string text = "000" + std::to_string(units < 0 ? -units : units);
    if (decimals > 0)
        text.insert(text.size() - static_cast<std::size_t>(decimals), 1, '.');
    return {value_state::number, *parse_decimal((units < 0 ? "-" : "") + text, false)};
}

std::string gathered(const table_gathering& g, std::size_t k, std::size_t f)
{
    const gathered_group& group = g.groups[k];
    return group.keys[0] + " field " + std::to_string(f) + ": " + held(group.by_field[f]) + " missing " +
           std::to_string(group.missing[f]) + " bad " + std::to_string(group.bad[f]);
}

class GatheringBatch : public testing::TestWithParam<batch_case> {};

TEST_P(GatheringBatch, EndsAsOneRecordAtATime)
{
    const batch_case& c = GetParam();
    table_gathering alone = start_gathering(plan_of(c.kind), 2);
    table_gathering batched = start_gathering(plan_of(c.kind), 2);
    batched.batching = true;
    std::mt19937 rng(7);
    for (int i = 0; i < c.records; ++i) {
        std::string key = "g";
        key += std::to_string(rng() % static_cast<unsigned>(c.groups));
        const std::vector<std::string_view> keys{key};
        const std::vector<record_value> values{value_of(rng, c.missing), value_of(rng, c.missing)};
        const std::uint64_t weight = c.weighted > 0 && rng() % c.weighted == 0 ? rng() % 4 : 1;
        const record r{static_cast<std::uint64_t>(i + 1), values, keys, weight};
        ASSERT_TRUE(gather(alone, keys, r));
        ASSERT_TRUE(gather(batched, keys, r));
    }
    flush_gathering(batched);
    ASSERT_EQ(alone.groups.size(), batched.groups.size());
    for (std::size_t k = 0; k < alone.groups.size(); ++k)
        for (std::size_t f = 0; f < 2; ++f)
            EXPECT_EQ(gathered(alone, k, f), gathered(batched, k, f));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GatheringBatch,
    testing::Values(batch_case{"width, one group, many batches", plan_kind::width, 1, 1000, 0, 0},
                    batch_case{"width, weights between held values", plan_kind::width, 2, 700, 5, 0},
                    batch_case{"width, more groups than are held", plan_kind::width, 40, 3000, 0, 9},
                    batch_case{"breaks, outside values and weights", plan_kind::breaks, 3, 900, 7, 11},
                    batch_case{"count, tallied values", plan_kind::count, 2, 800, 6, 0},
                    batch_case{"rule, few records", plan_kind::rule, 1, 5, 0, 0}),
    case_name{});

}  // namespace
}  // namespace groupstat
