// The groups' lookup: every key its own place, found again however many keys share a part
// of their hash or a slot, its bytes kept as they came, and a gathering split into parts
// and folded back holding its groups in the order first met.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/reading/number_text.h"
#include "data/tables/group_lookup.h"
#include "data/tables/partitioned_gathering.h"

namespace groupstat {
namespace {

TEST(GroupLookup, EveryKeyItsOwnPlaceAmongMany)
{
    // 2 * 10^5 keys: many pairs share the 32 bits of hash a slot keeps beside the place,
    // and the table grows many times.
    group_lookup l;
    std::vector<std::string> keys;
    for (int k = 0; k < 200000; ++k)
        keys.push_back(std::string("k").append(std::to_string(k)));
    keys.emplace_back("");         // a missing key
    keys.emplace_back("k1\0", 3);  // bytes past a text's end
    for (std::size_t k = 0; k < keys.size(); ++k) {
        bool added = false;
        ASSERT_EQ(find_or_add(l, keys[k], key_hash(keys[k]), added), k) << keys[k];
        ASSERT_TRUE(added) << keys[k];
    }
    for (std::size_t k = 0; k < keys.size(); ++k) {
        bool added = true;
        ASSERT_EQ(find_or_add(l, keys[k], key_hash(keys[k]), added), k) << keys[k];
        ASSERT_FALSE(added) << keys[k];
        ASSERT_EQ(find_group(l, keys[k], key_hash(keys[k])), k);
    }
    EXPECT_EQ(find_group(l, "k200000", key_hash("k200000")), no_group);
    EXPECT_EQ(find_group(group_lookup{}, "k0", key_hash("k0")), no_group);
}

TEST(GroupLookup, KeysOfOneHashToldApartByTheirBytes)
{
    // Keys given the same hash (fewer than the first table's slots hold, so none is
    // placed again by its own) share a slot's hash and probe past each other.
    group_lookup l;
    for (std::size_t k = 0; k < 20; ++k) {
        bool added = false;
        ASSERT_EQ(find_or_add(l, std::to_string(k), 42, added), k);
        ASSERT_TRUE(added);
    }
    for (std::size_t k = 0; k < 20; ++k)
        EXPECT_EQ(find_group(l, std::to_string(k), 42), k);
    EXPECT_EQ(find_group(l, "20", 42), no_group);
}

TEST(GroupLookup, SplitAndFoldedBackInTheOrderFirstMet)
{
    class_plan plan;
    plan.kind = plan_kind::width;
    plan.width = *parse_decimal("1", false);
    plan.width_text = std::string(1, '1');
    table_gathering whole = start_gathering(plan, 1);
    const std::vector<std::string> before{"z", "a", "m"};
    for (const std::string& k : before) {
        const std::string_view key = k;
        (void)group_index(whole, {&key, 1});
    }
    std::vector<gathering_part> parts = split_gathering(whole, 3);
    EXPECT_TRUE(whole.groups.empty());
    // Two blocks, each a record of every key: the new keys first met in the second block's
    // records after those of the first.
    const std::vector<std::vector<std::string>> blocks{{"a", "q", "b", "z"}, {"c", "q", "d", "m"}};
    const record_value value{value_state::number, *parse_decimal("2", false)};
    for (std::size_t n = 0; n < blocks.size(); ++n) {
        routed_block b = start_routing(parts.size());
        for (const std::string& k : blocks[n]) {
            const std::string_view key = k;
            record r;
            r.values = {&value, 1};
            r.keys = {&key, 1};
            route_record(b, r.keys, r);
        }
        for (std::size_t p = 0; p < parts.size(); ++p)
            gather_routed(parts[p], b, p, n + 1);
    }
    fold_gathering(whole, parts);
    std::vector<std::string> order;
    for (const gathered_group& g : whole.groups)
        order.push_back(g.keys.front());
    EXPECT_EQ(order, (std::vector<std::string>{"z", "a", "m", "q", "b", "c", "d"}));
    EXPECT_EQ(whole.groups[3].by_field[0].n, 2U);  // q, once in each block
    const std::string_view key = "b";
    EXPECT_EQ(group_index(whole, {&key, 1}), 4U);  // the index made again
}

}  // namespace
}  // namespace groupstat
