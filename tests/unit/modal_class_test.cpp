// The modal class's neighbours: 0 beyond either end of the table, whatever lies past it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <span>

#include "stats/modal_class.h"

namespace groupstat {
namespace {

// The table is the first classes of a longer array, so that reading past its last class
// would find a frequency instead of 0.
TEST(ModalNeighbours, TheNeighboursBeyondTheEndsAreZero)
{
    const std::array<std::uint64_t, 5> counts = {7, 2, 9, 4, 8};
    const struct {
        const char* name;
        std::size_t classes;
        std::size_t index;
        std::int64_t before;
        std::int64_t after;
    } cases[] = {
        {"the last class", 3, 2, 2, 0},
        {"the first class", 2, 0, 0, 2},
        {"the one class", 1, 0, 0, 0},
        {"within", 4, 2, 2, 4},
    };
    for (const auto& c : cases) {
        const modal_class m = choose_modal_class(std::span<const std::uint64_t>(counts.data(), c.classes));
        EXPECT_EQ(m.index, c.index) << c.name;
        EXPECT_EQ(m.before, c.before) << c.name;
        EXPECT_EQ(m.after, c.after) << c.name;
    }
    const std::array<long double, 5> widths = {1, 1, 1, 1, 1};
    const modal_class dense = choose_modal_class_by_density(std::span<const std::uint64_t>(counts.data(), 3),
                                                            std::span<const long double>(widths.data(), 3));
    EXPECT_EQ(dense.index, 2U);
    EXPECT_EQ(dense.after, 0);
}

}  // namespace
}  // namespace groupstat
