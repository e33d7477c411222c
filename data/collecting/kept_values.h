// The observations a count or a rule needs whole: how many have each value while that
// takes no more room than the values would, the values themselves after that.
#pragma once

#include "data/collecting/collector.h"

namespace groupstat {

// One observation kept.
void keep_value(data_collector& c, const decimal& x);

// Those `from` kept, after those of `into`: still tallied where the two tallies fit as one.
void merge_kept_values(data_collector& into, data_collector& from);

// The K of the plan's rule, from what it reads of the observations kept.
int rule_k_of_kept(data_collector& c);

}  // namespace groupstat
