// The common case of collecting, in 64-bit integers: exact values at the scale of the sum
// so far that fall in a class, or a tally count, already there.
#pragma once

#include "data/collecting/collector.h"

namespace groupstat {

// Whether the next values can take the fast way, and its constants.
void prepare_fast(data_collector& c);

}  // namespace groupstat
