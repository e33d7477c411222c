// The values at given places in order among those kept, found without sorting them or
// making room for them all.
#pragma once

#include <cstdint>

#include "data/collecting/compact_values.h"

namespace groupstat {

// The k-th smallest value (from 0) and the one after it in order (itself for the last).
struct order_pair {
    double at = 0;
    double next = 0;
};
order_pair kth_smallest(const compact_values& v, std::uint64_t k);

}  // namespace groupstat
