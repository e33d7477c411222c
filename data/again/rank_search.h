// The values at given places in order among a file's observations, found by reading it
// again rather than keeping them: each reading counts the values between breaks laid
// over the stretches of units that hold the places sought, until each is one unit wide.
#pragma once

#include <cstdint>
#include <vector>

#include "data/collecting/collector.h"

namespace groupstat {

// The value of rank `rank` (from 0) lies in the units `low` to `high`, above `below`
// values that lie under `low`.
struct ranked_stretch {
    std::uint64_t rank = 0;
    std::int64_t low = 0;
    std::int64_t high = 0;
    std::uint64_t below = 0;
};

struct rank_search {
    int decimals = 0;
    std::vector<ranked_stretch> sought;
};

// The search over what a first reading found: every place within its extremes. The
// values must be exact and their units within 2^50.
rank_search start_rank_search(const data_collector& first, int decimals, const std::vector<std::uint64_t>& ranks);

bool ranks_found(const rank_search& s);

// The plan of the next reading: `base`'s, counting between the breaks of the stretches.
class_plan rank_reading_plan(const rank_search& s, const class_plan& base);

// Each stretch narrowed to the class of that reading's table that holds its place.
void narrow_ranks(rank_search& s, const class_plan& reading, const data_table& counted);

// The value found for `rank`, as the double it was read as.
double ranked_value(const rank_search& s, std::uint64_t rank);

// The same in units of 10^-decimals.
std::int64_t ranked_units(const rank_search& s, std::uint64_t rank);

}  // namespace groupstat
